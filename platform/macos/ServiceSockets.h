#pragma once
// GNUstep reaches its services (the notification server it starts on demand)
// over local sockets in its temporary folder, which it takes from TEMP or
// TMP. A socket's path holds at most 107 bytes: in a folder of a longer name
// no service can be reached, and the launch stops.

#include <optional>
#include <string>

namespace macos {

// When GNUstep's temporary folder is too long a name for its sockets, points
// GNUstep (and the services it starts) at another: TMP or TMPDIR where they
// fit, else the system's, where GNUstep keeps a folder of the user's own.
// Runs before GNUstep reads its environment; `arguments` as main was given
// them. Answers the log line when it did.
std::optional<std::string> keepServiceSocketsReachable(int count, char** arguments);

}  // namespace macos
