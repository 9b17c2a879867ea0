/*
 * Records path elements in order for Graphics to replay onto cairo; the rectangle helpers expand
 * into moves, lines, cubic curves and a close.
 */
#include "GraphicsPath.h"

#include <algorithm>

namespace crv {

void GraphicsPath::MoveToPoint(double x, double y) { elements_.push_back({Op::Move, x, y}); }

void GraphicsPath::AddLineToPoint(double x, double y) { elements_.push_back({Op::Line, x, y}); }

void GraphicsPath::AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  // Stored with the end point first, in Element's field order.
  elements_.push_back({Op::Curve, x, y, c1x, c1y, c2x, c2y});
}

void GraphicsPath::AddRectangle(double x, double y, double width, double height) {
  MoveToPoint(x, y);
  AddLineToPoint(x + width, y);
  AddLineToPoint(x + width, y + height);
  AddLineToPoint(x, y + height);
  ClosePath();
}

void GraphicsPath::AddRoundRectangle(double x, double y, double width, double height, double arcWidth,
                                     double arcHeight) {
  // Radii are half the arc sizes, limited to half of the size with a negative size counted as 0:
  // arc width 40 on width 30 gives rx 15.
  const double rx = std::clamp(arcWidth / 2, 0.0, std::max(width, 0.0) / 2);
  const double ry = std::clamp(arcHeight / 2, 0.0, std::max(height, 0.0) / 2);
  // A zero radius on either axis falls back to the plain rectangle.
  if (rx <= 0 || ry <= 0) {
    AddRectangle(x, y, width, height);
    return;
  }
  // A quarter ellipse as one cubic curve: the control points lie this far
  // along the tangents.
  constexpr double k = 0.5522847498307936;
  const double right = x + width, bottom = y + height;
  // Starts just after the top-left corner and runs clockwise: top edge, top-right curve, right
  // edge and so on, ending with the top-left curve back at the start.
  MoveToPoint(x + rx, y);
  AddLineToPoint(right - rx, y);
  // With rx 10, the first control point lies 5.52 right of the curve's start, and the second 5.52
  // above its end.
  AddCurveToPoint(right - rx + k * rx, y, right, y + ry - k * ry, right, y + ry);
  AddLineToPoint(right, bottom - ry);
  AddCurveToPoint(right, bottom - ry + k * ry, right - rx + k * rx, bottom, right - rx, bottom);
  AddLineToPoint(x + rx, bottom);
  AddCurveToPoint(x + rx - k * rx, bottom, x, bottom - ry + k * ry, x, bottom - ry);
  AddLineToPoint(x, y + ry);
  AddCurveToPoint(x, y + ry - k * ry, x + rx - k * rx, y, x + rx, y);
  ClosePath();
}

void GraphicsPath::ClosePath() { elements_.push_back({Op::Close}); }

}  // namespace crv
