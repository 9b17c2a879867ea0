#include "DecorationOffsets.h"

#include "macos/XQueries.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <vector>

namespace crv {
namespace {

// Fifteen window styles, four offsets each (left, right, top, bottom).
constexpr int kOffsetCount = 60;
constexpr const char* kOffsetsProperty = "_GNUSTEP_FRAME_OFFSETS";

bool windowManagerRuns(::Display* display) {
  if (macos::ewmhWindowManagerRuns(display)) return true;
  // Older conventions, which GNUstep also knows.
  const macos::IgnoringXErrors gone(display);
  const Atom gnomeCheck = XInternAtom(display, "_WIN_SUPPORTING_WM_CHECK", True);
  if (gnomeCheck != None) {
    const std::vector<long> check = macos::longProperty(display, DefaultRootWindow(display), gnomeCheck, XA_CARDINAL);
    if (check.size() == 1 &&
        macos::longProperty(display, static_cast<Window>(check[0]), gnomeCheck, XA_CARDINAL) == check) {
      return true;
    }
  }
  return XInternAtom(display, "_WINDOWMAKER_WM_PROTOCOLS", True) != None;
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

UndecoratedWindowOffsets::UndecoratedWindowOffsets(::Display* display) : display_(display) {
  // Offsets someone else published (a window manager's own) are left alone.
  if (display == nullptr || windowManagerRuns(display) || offsetsPublished(display)) return;
  std::array<std::uint16_t, kOffsetCount> zero{};
  XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, kOffsetsProperty, False), XA_CARDINAL, 16,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(zero.data()), kOffsetCount);
  XSync(display, False);
  published_ = true;
}

UndecoratedWindowOffsets::~UndecoratedWindowOffsets() {
  if (!published_) return;
  XDeleteProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, kOffsetsProperty, False));
  // Sent now: the connection may stay open, idle, for the rest of the run.
  XFlush(display_);
}

}  // namespace crv
