#pragma once
// The X server's state of the modifier keys and mouse buttons right now, for
// the asynchronous keyboard and mouse state. Internal to the class library.

struct _XDisplay;

namespace crv {

// The program's own X connection for these questions (the answer holds even
// between events), the one the launch asked its first questions on; null
// without a display.
_XDisplay* stateQueryConnection();

// The X key and button mask (ShiftMask ... Button5Mask); 0 without a display.
unsigned int pointerStateMask();

}  // namespace crv
