#include "PointerQuery.h"

#include <X11/Xlib.h>

#include <memory>

namespace crv {

Display* stateQueryConnection() {
  static const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(nullptr), &XCloseDisplay);
  return connection.get();
}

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
