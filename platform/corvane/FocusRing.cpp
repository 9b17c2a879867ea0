#include "FocusRing.h"

#include "Graphics.h"
#include "Picture.h"
#include "SystemColors.h"
#include "ViewDrawing.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <algorithm>

namespace crv {

Color focusRingLineColor(Color band) {
  // Perceived lightness (ITU-R BT.601 weights), in thousandths of 0 to 255.
  const int lightness = 299 * band.red + 587 * band.green + 114 * band.blue;
  return lightness < 128 * 1000 ? kWhite : kBlack;
}

void drawFocusRing(Graphics& g, const FocusRingShape& shape) {
  Color band = FocusRingColor();
  band.alpha = 0;  // a translucent system colour would fade into what it marks
  const Color keptColor = g.DrawingColor();
  const double keptPen = g.PenSize();
  const base::DoubleRect& r = shape.outer;
  g.setPenSize(kFocusRingBand);
  g.setDrawingColor(band);
  g.DrawRoundRectangle(r.x(), r.y(), r.width(), r.height(), shape.cornerArc, shape.cornerArc);
  const double inset = kFocusRingBand;
  const double innerArc = std::max(shape.cornerArc - 2 * inset, 0.0);
  g.setPenSize(kFocusRingLine);
  g.setDrawingColor(focusRingLineColor(band));
  g.DrawRoundRectangle(r.x() + inset, r.y() + inset, r.width() - 2 * inset, r.height() - 2 * inset, innerArc, innerArc);
  g.setPenSize(keptPen);
  g.setDrawingColor(keptColor);
}

bool hasKeyboardFocus(id view) {
  if (view == nil) return false;
  const ns::Window window(ns::View(view).window());
  return window && window.isKeyWindow() && window.firstResponder() == view;
}

void drawFocusRingInView(id view, const FocusRingShape& shape) {
  const base::DoubleRect bounds = ns::View(view).bounds();
  const int width = static_cast<int>(bounds.width()), height = static_cast<int>(bounds.height());
  if (width < 1 || height < 1) return;
  Picture ring(width, height);
  drawFocusRing(ring.graphics(), shape);
  putPictureInView(ring, bounds, PictureDrawing::Over);
}

}  // namespace crv
