#pragma once
// Clicks with an X time of the test's choosing, sent to a window as a client
// sends events: a click the program reads only after a later change of focus,
// whose requests made with the click's time the X server then ignores.

#include <X11/Xlib.h>

namespace skelby::test {

// The server's time now, from a property change on `window`.
Time serverTime(Display* display, Window window);

// A press and a release of the left button 20 pixels into `window`, both
// at `time`; returns once the server has sent them.
void sendClick(Display* display, Window window, Time time);

// The window that has the keyboard focus as the server says (None,
// PointerRoot or a window).
Window inputFocus(Display* display);

}  // namespace skelby::test
