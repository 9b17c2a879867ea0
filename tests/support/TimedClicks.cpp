/*
 * Reads the server's current time from the timestamp of a property change, sends synthetic clicks
 * stamped with a chosen time, and asks which window has the focus.
 */
#include "TimedClicks.h"

#include <X11/Xatom.h>

#include <initializer_list>

namespace skelby::test {

Time serverTime(Display* display, Window window) {
  const Atom stamp = XInternAtom(display, "SKELBY_TIME_STAMP", False);
  XSelectInput(display, window, PropertyChangeMask);
  XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeReplace, nullptr, 0);
  XEvent event;
  // This blocks until the PropertyNotify arrives. It works only because XSelectInput came before
  // the change; otherwise the event would never be delivered.
  XWindowEvent(display, window, PropertyChangeMask, &event);
  return event.xproperty.time;
}

void sendClick(Display* display, Window window, Time time) {
  for (int type : {ButtonPress, ButtonRelease}) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.time = time;
    event.xbutton.x = event.xbutton.y = 20;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
  }
  XSync(display, False);
}

Window inputFocus(Display* display) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

}  // namespace skelby::test
