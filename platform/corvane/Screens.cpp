#include "Screens.h"

#include "Exceptions.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"


#include <string>

namespace crv {
namespace {

NativeFrame frameOf(const objc::NSRect& r) { return {r.origin.x, r.origin.y, r.size.width, r.size.height}; }

id screenList() { return objc::send(objc::classObject("NSScreen"), "screens"); }

}  // namespace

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
