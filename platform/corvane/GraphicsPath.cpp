#include "GraphicsPath.h"

namespace crv {

void GraphicsPath::MoveToPoint(double x, double y) { elements_.push_back({Op::Move, x, y}); }

void GraphicsPath::AddLineToPoint(double x, double y) { elements_.push_back({Op::Line, x, y}); }

void GraphicsPath::AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  elements_.push_back({Op::Curve, x, y, c1x, c1y, c2x, c2y});
}

void GraphicsPath::AddRectangle(double x, double y, double width, double height) {
  MoveToPoint(x, y);
  AddLineToPoint(x + width, y);
  AddLineToPoint(x + width, y + height);
  AddLineToPoint(x, y + height);
  ClosePath();
}

void GraphicsPath::ClosePath() { elements_.push_back({Op::Close}); }

}  // namespace crv
