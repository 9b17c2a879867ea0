#include "Keyboard.h"

#include <X11/Xlib.h>

#include <memory>

namespace crv {

ModifierState keyboardModifiers() {
  // Asked of the X server, so the answer holds even between events.
  static const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(nullptr), &XCloseDisplay);
  Display* display = connection.get();
  ModifierState state;
  if (display == nullptr) return state;
  ::Window root, child;
  int rootX, rootY, x, y;
  unsigned int mask = 0;
  XQueryPointer(display, XDefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  state.shift = (mask & ShiftMask) != 0;
  state.control = (mask & ControlMask) != 0;
  state.option = (mask & Mod1Mask) != 0;
  state.command = (mask & Mod4Mask) != 0;
  return state;
}

}  // namespace crv
