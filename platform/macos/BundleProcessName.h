#pragma once
// A program started through a link of another name (the Debian package's
// /usr/bin/skelby) is still called by its bundle's name. GNUstep names the
// process after the command that started it and shows that name as the
// application menu's title, the application icon's window name and the
// windows' X class.

#include <string>

namespace macos {

// Gives the process the name of the main bundle's executable (its Info
// property list's "CFBundleExecutable", else "NSExecutable"). Must run before
// the native application connects to the X server, which names its windows
// then. Answers the name in use: the process's own when the bundle names none.
std::string nameProcessAfterBundle();

}  // namespace macos
