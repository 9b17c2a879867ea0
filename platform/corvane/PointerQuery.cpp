#include "PointerQuery.h"

#include <X11/Xlib.h>

#include <memory>

namespace crv {

unsigned int pointerStateMask() {
  // A connection of its own: the answer holds even between events.
  static const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(nullptr), &XCloseDisplay);
  Display* display = connection.get();
  if (display == nullptr) return 0;
  ::Window root, child;
  int rootX, rootY, x, y;
  unsigned int mask = 0;
  XQueryPointer(display, XDefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  return mask;
}

}  // namespace crv
