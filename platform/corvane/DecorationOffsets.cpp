#include "DecorationOffsets.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdint>

namespace crv {
namespace {

// Fifteen window styles, four offsets each (left, right, top, bottom).
constexpr int kOffsetCount = 60;
constexpr const char* kOffsetsProperty = "_GNUSTEP_FRAME_OFFSETS";

// The window that `on` names under `atom`, or None.
Window windowNamed(::Display* display, Window on, Atom atom, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, on, atom, 0, 1, False, type, &actual, &format, &count, &remaining, &data) ==
          Success &&
      data != nullptr) {
    if (actual == type && format == 32 && count == 1) named = static_cast<Window>(*reinterpret_cast<long*>(data));
    XFree(data);
  }
  return named;
}

// A window the root names under `property` that names itself there too, as
// the window-manager conventions require of a running manager.
bool checkWindowPresent(::Display* display, const char* property, Atom type) {
  const Atom atom = XInternAtom(display, property, True);
  if (atom == None) return false;
  const Window check = windowNamed(display, DefaultRootWindow(display), atom, type);
  return check != None && windowNamed(display, check, atom, type) == check;
}

bool windowManagerRuns(::Display* display) {
  // A check window that has gone raises an X error: the answer is then "none".
  const auto previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  const bool runs = checkWindowPresent(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) ||
                    checkWindowPresent(display, "_WIN_SUPPORTING_WM_CHECK", XA_CARDINAL) ||
                    XInternAtom(display, "_WINDOWMAKER_WM_PROTOCOLS", True) != None;
  XSync(display, False);
  XSetErrorHandler(previous);
  return runs;
}

bool offsetsPublished(::Display* display) {
  const Atom atom = XInternAtom(display, kOffsetsProperty, True);
  if (atom == None) return false;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, kOffsetCount, False, XA_CARDINAL, &actual, &format,
                     &count, &remaining, &data);
  if (data != nullptr) XFree(data);
  return actual != None;
}

}  // namespace

UndecoratedWindowOffsets::UndecoratedWindowOffsets() {
  ::Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  // Offsets someone else published (a window manager's own) are left alone.
  if (windowManagerRuns(display) || offsetsPublished(display)) {
    XCloseDisplay(display);
    return;
  }
  std::array<std::uint16_t, kOffsetCount> zero{};
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, kOffsetsProperty, False), XA_CARDINAL, 16,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(zero.data()), kOffsetCount);
  XSync(display, False);
  display_ = display;
}

UndecoratedWindowOffsets::~UndecoratedWindowOffsets() {
  auto* display = static_cast<::Display*>(display_);
  if (display == nullptr) return;
  XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, kOffsetsProperty, False));
  XCloseDisplay(display);
}

}  // namespace crv
