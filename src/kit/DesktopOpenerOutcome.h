#pragma once
// What the outcome of the desktop's opener (xdg-open) means for the user.
// Pure: the caller supplies the wait status of the ended opener.

#include "base/Result.h"

#include <string_view>

namespace Pelkit {

// Whether the opener succeeded; when it failed, why, as the reason of an
// error message. `waitStatus` is the status waitpid gave for it.
base::Result<void> desktopOpenerOutcome(int waitStatus);

// Whether `url` is an address the desktop should open as a web page: an
// "http" or "https" URL with a host, without blanks or control characters.
bool isWebAddress(std::string_view url);

}  // namespace Pelkit
