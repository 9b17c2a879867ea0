#include "PointerQuery.h"

#include "macos/LaunchXConnection.h"

#include <X11/Xlib.h>

namespace crv {

// The one the launch asked its first questions on, kept for these.
Display* stateQueryConnection() { return macos::launchXConnection(); }

unsigned int pointerStateMask() {
  Display* display = stateQueryConnection();
  if (display == nullptr) return 0;
  ::Window root, child;
  int rootX, rootY, x, y;
  unsigned int mask = 0;
  XQueryPointer(display, XDefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  return mask;
}

}  // namespace crv
