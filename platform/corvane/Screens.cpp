/*
 * Reads NSScreen's list afresh on each call, inside an autorelease pool, and converts native
 * bottom-left frames to top-left rectangles against rootHeight(), so a change of the root's height
 * shows in the next call.
 */
#include "Screens.h"

#include "Exceptions.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/ns/Screen.h"

#include <string>

namespace crv {
namespace {

}  // namespace

base::DoubleRect toNativeFrame(const base::IntRect& rect) { return toNativeFrame(rect, rootHeight()); }
base::IntRect fromNativeFrame(const base::DoubleRect& frame) { return fromNativeFrame(frame, rootHeight()); }

int screenCount() {
  objc::AutoreleasePool pool;
  return static_cast<int>(ns::Screen::screens().count());
}

Screen screenAt(int index) {
  objc::AutoreleasePool pool;
  const ns::Array screens = ns::Screen::screens();
  const long count = static_cast<long>(screens.count());
  // The check uses the count read in this same call; with no screens every index throws, and the
  // message reads "outside 0..-1".
  if (index < 0 || index >= count) {
    throw OutOfBoundsException("screenAt: index " + std::to_string(index) + " outside 0.." +
                               std::to_string(count - 1));
  }
  const ns::Screen native(screens.objectAt(static_cast<objc::NSUInteger>(index)));
  Screen screen;
  screen.index = index;
  screen.native = native.get();
  screen.bounds = fromNativeFrame(native.frame());
  screen.available = fromNativeFrame(native.visibleFrame());
  // Only a screen that responds to backingScaleFactor replaces the default scale of 1.
  if (native.respondsTo("backingScaleFactor")) screen.scaleFactor = native.backingScaleFactor();
  return screen;
}

}  // namespace crv
