#include "macos/AlphaShape.h"

#include "macos/NativeXWindow.h"
#include "macos/ShapeRuns.h"
#include "objc/NativeGeometry.h"
#include "objc/ns/BitmapImageRep.h"
#include "objc/ns/Window.h"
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

  const ns::View view = ns::Window(nsWindow).contentView();
  if (!view) return;
  const base::DoubleRect bounds = view.bounds();
  if (bounds.isEmpty()) return;
  const ns::BitmapImageRep rep(view.bitmapImageRepForCachingDisplayInRect(bounds));
  if (!rep) return;
  view.cacheDisplayInRect(bounds, rep.get());

  if (!rep.hasAlpha()) {
    clearAlphaShape(nsWindow);
    return;
  }
  const auto* data = static_cast<const std::uint8_t*>(rep.bitmapData());
  const long pixelsWide = rep.pixelsWide();
  const long pixelsHigh = rep.pixelsHigh();
  const long bytesPerRow = rep.bytesPerRow();
  const long bitsPerPixel = rep.bitsPerPixel();
  const long samples = rep.samplesPerPixel();
  const long bitsPerSample = rep.bitsPerSample();
  const bool planar = rep.isPlanar();
  const unsigned long format = rep.bitmapFormat();
  if (data == nullptr || planar || bitsPerSample != 8 || samples < 2 || bitsPerPixel != samples * 8) return;
  const int alphaOffset = (format & kAlphaFirstBitmapFormat) ? 0 : static_cast<int>(samples - 1);
  const std::vector<base::IntRect> runs = opaqueRuns(data, static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh),
                                                 static_cast<std::size_t>(bytesPerRow),
                                                 static_cast<int>(samples), alphaOffset);

  // Where the content view lies in the X window (top-left origin), and how
  // picture pixels map onto window points.
  const base::DoubleRect inWindow = view.convertRectToView(bounds, nil);
  const base::DoubleRect frame = ns::Window(nsWindow).frame();
  const double offsetX = inWindow.x();
  const double offsetY = frame.height() - inWindow.maxY();
  const double scaleX = bounds.width() / static_cast<double>(pixelsWide);
  const double scaleY = bounds.height() / static_cast<double>(pixelsHigh);

  std::vector<XRectangle> rects;
  rects.reserve(runs.size());
  for (const base::IntRect& run : runs) {
    const double left = std::floor(offsetX + run.x() * scaleX), top = std::floor(offsetY + run.y() * scaleY);
    const double right = std::ceil(offsetX + static_cast<double>(run.maxX()) * scaleX);
    const double bottom = std::ceil(offsetY + static_cast<double>(run.maxY()) * scaleY);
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
