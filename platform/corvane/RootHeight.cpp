// The X root's height, kept apart from Screens.cpp: Xlib's macros share names
// with the class library's screen functions.
#include <X11/Xlib.h>

namespace crv {

double rootHeight() {
  // The X root does not change size under a running program here; a display
  // change that resized it would arrive with new NSScreen frames as well.
  static const double height = [] {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0.0;
    const double h = XDisplayHeight(display, XDefaultScreen(display));
    XCloseDisplay(display);
    return h;
  }();
  return height;
}

}  // namespace crv
