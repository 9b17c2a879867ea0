#pragma once
// Whether an address names this computer by number. Test servers listen on
// the loopback address; what only they may do is limited to such addresses.
// Names such as "localhost" do not count: what they resolve to is the
// system's configuration, not the address's.

#include <string_view>

namespace base {

// A numeric IP address in 127.0.0.0/8, ::1, or an IPv4-mapped 127.x.x.x.
bool isLoopbackIP(std::string_view address);

// An "https" address (letter case ignored) whose host is a loopback IP
// address, IPv6 in brackets ("https://127.0.0.1:8443/feed", "https://[::1]/").
bool isLoopbackHttpsAddress(std::string_view url);

}  // namespace base
