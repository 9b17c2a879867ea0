#pragma once
// GNUstep reaches its services (the notification server it starts on demand)
// over local sockets in its temporary folder, which it takes from TEMP or
// TMP. In a folder that does not exist or that this user cannot write in, or
// whose name is too long for a socket's path (at most 107 bytes), no service
// can be reached: GNUstep cannot even register the application, and the
// launch stops on its alert.

#include <optional>
#include <string>

namespace macos {

// When GNUstep's temporary folder cannot hold its sockets, points GNUstep
// (and the services it starts) at another: TMP or TMPDIR where they can, else
// the system's, where GNUstep keeps a folder of the user's own. Runs before
// GNUstep reads its environment; `arguments` as main was given them. Answers
// the log line, which says why, when it did.
std::optional<std::string> keepServiceSocketsReachable(int count, char** arguments);

}  // namespace macos
