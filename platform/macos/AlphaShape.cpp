#include "macos/AlphaShape.h"

#include "macos/NativeXWindow.h"
#include "macos/ShapeRuns.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace macos {
namespace {

constexpr unsigned long kAlphaFirstBitmapFormat = 1;  // NSAlphaFirstBitmapFormat

bool hasShapeExtension(::Display* display) {
  int eventBase = 0, errorBase = 0;
  return XShapeQueryExtension(display, &eventBase, &errorBase) != 0;
}

}  // namespace

void applyAlphaShape(id nsWindow) {
  const NativeXWindow target = nativeXWindowOf(nsWindow);
  if (target.display == nullptr || !hasShapeExtension(target.display)) return;
  objc::AutoreleasePool pool;

  id view = objc::send(nsWindow, "contentView");
  if (view == nil) return;
  const objc::NSRect bounds = objc::send<objc::NSRect>(view, "bounds");
  if (bounds.size.width <= 0 || bounds.size.height <= 0) return;
  id rep = objc::send<id, objc::NSRect>(view, "bitmapImageRepForCachingDisplayInRect:", bounds);
  if (rep == nil) return;
  objc::send<void, objc::NSRect, id>(view, "cacheDisplayInRect:toBitmapImageRep:", bounds, rep);

  if (!objc::send<signed char>(rep, "hasAlpha")) {
    clearAlphaShape(nsWindow);
    return;
  }
  const auto* data = static_cast<const std::uint8_t*>(objc::send<unsigned char*>(rep, "bitmapData"));
  const long pixelsWide = objc::send<long>(rep, "pixelsWide");
  const long pixelsHigh = objc::send<long>(rep, "pixelsHigh");
  const long bytesPerRow = objc::send<long>(rep, "bytesPerRow");
  const long bitsPerPixel = objc::send<long>(rep, "bitsPerPixel");
  const long samples = objc::send<long>(rep, "samplesPerPixel");
  const long bitsPerSample = objc::send<long>(rep, "bitsPerSample");
  const bool planar = objc::send<signed char>(rep, "isPlanar");
  const unsigned long format = objc::send<unsigned long>(rep, "bitmapFormat");
  if (data == nullptr || planar || bitsPerSample != 8 || samples < 2 || bitsPerPixel != samples * 8) return;
  const int alphaOffset = (format & kAlphaFirstBitmapFormat) ? 0 : static_cast<int>(samples - 1);
  const std::vector<PixelRect> runs = opaqueRuns(data, static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh),
                                                 static_cast<std::size_t>(bytesPerRow),
                                                 static_cast<int>(samples), alphaOffset);

  // Where the content view lies in the X window (top-left origin), and how
  // picture pixels map onto window points.
  const objc::NSRect inWindow = objc::send<objc::NSRect, objc::NSRect, id>(view, "convertRect:toView:", bounds, nil);
  const objc::NSRect frame = objc::send<objc::NSRect>(nsWindow, "frame");
  const double offsetX = inWindow.origin.x;
  const double offsetY = frame.size.height - (inWindow.origin.y + inWindow.size.height);
  const double scaleX = bounds.size.width / static_cast<double>(pixelsWide);
  const double scaleY = bounds.size.height / static_cast<double>(pixelsHigh);

  std::vector<XRectangle> rects;
  rects.reserve(runs.size());
  for (const PixelRect& run : runs) {
    const double left = std::floor(offsetX + run.x * scaleX), top = std::floor(offsetY + run.y * scaleY);
    const double right = std::ceil(offsetX + (run.x + run.width) * scaleX);
    const double bottom = std::ceil(offsetY + (run.y + run.height) * scaleY);
    rects.push_back(XRectangle{static_cast<short>(left), static_cast<short>(top),
                               static_cast<unsigned short>(right - left), static_cast<unsigned short>(bottom - top)});
  }
  XShapeCombineRectangles(target.display, target.window, ShapeBounding, 0, 0, rects.data(),
                          static_cast<int>(rects.size()), ShapeSet, Unsorted);
  XFlush(target.display);
}

void clearAlphaShape(id nsWindow) {
  const NativeXWindow target = nativeXWindowOf(nsWindow);
  if (target.display == nullptr || !hasShapeExtension(target.display)) return;
  XShapeCombineMask(target.display, target.window, ShapeBounding, 0, 0, None, ShapeSet);
  XFlush(target.display);
}

}  // namespace macos
