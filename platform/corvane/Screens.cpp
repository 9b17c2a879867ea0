#include "Screens.h"

#include "Exceptions.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"

#include <X11/Xlib.h>

#include <string>

namespace crv {
namespace {

NativeFrame frameOf(const objc::NSRect& r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }

id screenList() { return objc::send(objc::classObject("NSScreen"), "screens"); }

}  // namespace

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

NativeFrame toNative(const Rect& rect) { return toNativeFrame(rect, rootHeight()); }
Rect fromNative(const NativeFrame& frame) { return fromNativeFrame(frame, rootHeight()); }

int screenCount() {
  objc::AutoreleasePool pool;
  return static_cast<int>(objc::send<unsigned long>(screenList(), "count"));
}

Screen screenAt(int index) {
  objc::AutoreleasePool pool;
  id screens = screenList();
  const long count = static_cast<long>(objc::send<unsigned long>(screens, "count"));
  if (index < 0 || index >= count) {
    throw OutOfBoundsException("screenAt: index " + std::to_string(index) + " outside 0.." +
                               std::to_string(count - 1));
  }
  id native = objc::send<id, unsigned long>(screens, "objectAtIndex:", static_cast<unsigned long>(index));
  Screen screen;
  screen.index = index;
  screen.native = native;
  screen.bounds = fromNative(frameOf(objc::send<objc::NSRect>(native, "frame")));
  screen.available = fromNative(frameOf(objc::send<objc::NSRect>(native, "visibleFrame")));
  if (objc::respondsTo(native, "backingScaleFactor")) {
    screen.scaleFactor = objc::send<double>(native, "backingScaleFactor");
  }
  return screen;
}

}  // namespace crv
