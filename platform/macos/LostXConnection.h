#pragma once
// The X server can go away under a running program: the desktop session
// ends, the display server crashes, a remote connection drops. Xlib's own
// answer is exit(), called from inside whatever X request noticed it, which
// runs every static destructor in the middle of an event-loop callback:
// windows and views are torn down under GNUstep's feet and the program
// crashes on its way out. Instead the program writes what it must keep,
// says in one line why it ends, and ends at once.

#include <functional>
#include <string>

namespace macos {

// From now on, a broken connection to the X server ends the process with
// status 1 after `lastWords` ran (for what must reach the disk) and after the
// line "<programName>: the connection to the X display <name> was lost;
// <programName> quits." on standard error. Once per process; a later call
// replaces both.
void endOnLostXConnection(std::string programName, std::function<void()> lastWords);

}  // namespace macos
