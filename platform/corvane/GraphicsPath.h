#pragma once
// A path of lines and curves in a graphics object's coordinates (top-left
// origin), filled or stroked by Graphics.

#include <vector>

namespace crv {

class GraphicsPath {
 public:
  enum class Op { Move, Line, Curve, Close };
  struct Element {
    Op op;
    double x = 0, y = 0;                       // end point
    double c1x = 0, c1y = 0, c2x = 0, c2y = 0;  // control points of a curve
  };

  void MoveToPoint(double x, double y);
  void AddLineToPoint(double x, double y);
  void AddCurveToPoint(double c1x, double c1y, double c2x, double c2y, double x, double y);
  // Both run clockwise on the screen, so that overlapping figures of one
  // path fill as their union.
  void AddRectangle(double x, double y, double width, double height);
  // Corner ellipses arcWidth by arcHeight, limited to half the rectangle.
  void AddRoundRectangle(double x, double y, double width, double height, double arcWidth, double arcHeight);
  void ClosePath();
  bool IsEmpty() const { return elements_.empty(); }
  const std::vector<Element>& elements() const { return elements_; }

 private:
  std::vector<Element> elements_;
};

}  // namespace crv
