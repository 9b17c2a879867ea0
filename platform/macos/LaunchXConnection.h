#pragma once
// One X connection for what the program asks of the X server apart from
// GNUstep and the display services, each of which keeps its own: at launch,
// whether the display can be reached at all, whether a window manager runs,
// the decoration offsets published while GNUstep connects; for the rest of
// the run, the state of the keys and mouse buttons. Every connection opened
// costs the launch a connection set-up, so they share this one.

struct _XDisplay;

namespace macos {

// The connection, opened on the first call and kept for the run; null when
// the display cannot be reached.
::_XDisplay* launchXConnection();

}  // namespace macos
