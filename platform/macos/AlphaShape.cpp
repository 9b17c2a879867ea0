/*
 * Sets the bounding shape of a window's X window, through the X Shape extension, from content-view
 * rectangles, and can remove that shape again. Both functions do nothing without an X display or
 * the extension. applyWindowShape moves the top-left rectangles into X window coordinates by the
 * content view's offset, clamps them to X's 16-bit fields, replaces the shape in one request and
 * flushes.
 */
#include "macos/AlphaShape.h"

#include "macos/NativeXWindow.h"
#include "objc/NativeGeometry.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace macos {
namespace {

bool hasShapeExtension(::Display* display) {
  int eventBase = 0, errorBase = 0;
  return XShapeQueryExtension(display, &eventBase, &errorBase) != 0;
}

// Clamps instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
short toShort(long value) {
  return static_cast<short>(std::clamp<long>(value, std::numeric_limits<short>::min(), std::numeric_limits<short>::max()));
}

}  // namespace

void applyWindowShape(id nsWindow, const std::vector<base::IntRect>& shown) {
  const NativeXWindow target = nativeXWindowOf(nsWindow);
  if (target.display == nullptr || !hasShapeExtension(target.display)) return;
  objc::AutoreleasePool pool;
  const ns::View view = ns::Window(nsWindow).contentView();
  if (!view) return;
  // Where the content view lies in the X window (top-left origin).
  const base::DoubleRect inWindow = view.convertRectToView(view.bounds(), nil);
  const base::DoubleRect frame = ns::Window(nsWindow).frame();
  const long offsetX = std::lround(inWindow.x());
  // AppKit frames grow upward, so the content's top lies frame height minus content maxY below the
  // window's top: a frame 220 high with content from 0 to 200 gives 20.
  const long offsetY = std::lround(frame.height() - inWindow.maxY());
  std::vector<XRectangle> rects;
  rects.reserve(shown.size());
  for (const base::IntRect& r : shown) {
    // If every rectangle is empty, ShapeSet with no rectangles gives the window an empty bounding
    // shape.
    if (r.isEmpty()) continue;
    rects.push_back(XRectangle{toShort(offsetX + r.x()), toShort(offsetY + r.y()),
                               static_cast<unsigned short>(std::min(r.width(), 0xFFFF)),
                               static_cast<unsigned short>(std::min(r.height(), 0xFFFF))});
  }
  XShapeCombineRectangles(target.display, target.window, ShapeBounding, 0, 0, rects.data(),
                          static_cast<int>(rects.size()), ShapeSet, Unsorted);
  // Sends the request at once instead of waiting for the next Xlib flush.
  XFlush(target.display);
}

void clearAlphaShape(id nsWindow) {
  const NativeXWindow target = nativeXWindowOf(nsWindow);
  if (target.display == nullptr || !hasShapeExtension(target.display)) return;
  // A mask of None with ShapeSet removes the bounding shape, so the window is rectangular again.
  XShapeCombineMask(target.display, target.window, ShapeBounding, 0, 0, None, ShapeSet);
  XFlush(target.display);
}

}  // namespace macos
