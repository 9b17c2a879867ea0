#pragma once
// GNUstep starts its notification server (gdnc) the first time the program
// needs it and waits 10 s for it to answer, else raises. The server reads
// the settings under GNUstep's own lock as it starts: while another copy of
// the program held that lock, stopped (Ctrl+Z) in its launch, the server
// waited on it, the launch showed nothing and ended after 13 s ("unable to
// contact GDNC server"), and the server broke the living copy's lock after
// 20 s. Now a server is started only while this process holds the settings
// folder's lock, under which every copy holds GNUstep's; while another copy
// holds it, a server already running is used, and none is started: the
// program goes on without other programs' notifications until a server
// answers. So it does when the server it started has not answered in
// GNUstep's 10 s (a busy machine): it is not started again, and found once
// it answers.

#include <filesystem>
#include <functional>
#include <string>

namespace macos {

// From now on, for the settings in `folder`; once per process, before
// anything connects to the notification server. `log` is told once each
// time the program goes on without a server.
void startNotificationServerUnderFolderLock(const std::filesystem::path& folder,
                                            std::function<void(const std::string&)> log);

}  // namespace macos
