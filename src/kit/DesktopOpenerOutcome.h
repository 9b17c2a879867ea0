#pragma once
// What the outcome of the desktop's opener (xdg-open) means for the user.
// Pure: the caller supplies the wait status of the ended opener.

#include <optional>
#include <string>
#include <string_view>

namespace Pelkit {

// Why the opener failed, as the reason of an error message; none when it
// succeeded. `waitStatus` is the status waitpid gave for it.
std::optional<std::string> desktopOpenerFailure(int waitStatus);

// Whether `url` is an address the desktop should open as a web page: an
// "http" or "https" URL with a host, without blanks or control characters.
bool isWebAddress(std::string_view url);

}  // namespace Pelkit
