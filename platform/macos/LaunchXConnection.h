#pragma once
// One X connection for what the launch asks of the X server before GNUstep
// has a connection of its own: whether the display can be reached at all,
// whether a window manager runs, the decoration offsets published while
// GNUstep connects. Every connection opened costs the launch a connection
// set-up, so they share this one.

struct _XDisplay;

namespace macos {

// The launch's connection, opened on the first call (again after it was
// closed); null when the display cannot be reached.
::_XDisplay* launchXConnection();

// Closes it, once GNUstep has its own connection and nothing asks more.
void closeLaunchXConnection();

}  // namespace macos
