/*
 * Builds the notch's rectangles, with corners in proportion to its height, and centres the camera
 * dot on the top edge.
 */
#include "NotchShape.h"

#include <algorithm>

namespace shell {
namespace {

constexpr double kCornerFraction = 0.7;
constexpr double kBarClearance = 10;

RoundedRect rounded(base::DoubleRect rect, double corner) {
  // Each corner side is clamped to 0 through the rectangle's matching side, and a negative side
  // counts as 0.
  return {rect, std::clamp(corner, 0.0, std::max(rect.width(), 0.0)), std::clamp(corner, 0.0, std::max(rect.height(), 0.0))};
}

}  // namespace

NotchShape notchShape(double width, double height, double indent) {
  const double corner = kCornerFraction * height;
  NotchShape shape;
  shape.body = rounded({indent, 0, width - 2 * indent, height}, corner);
  shape.bar = {0, 0, width, height - kBarClearance};
  // Each eraser is 2 * indent wide and centred on one window edge, so half of it lies outside the
  // drawing area.
  shape.leftEraser = rounded({0 - indent, 0, 2 * indent, height}, corner);
  shape.rightEraser = rounded({width - indent, 0, 2 * indent, height}, corner);
  return shape;
}

base::DoubleRect cameraRect(int windowWidth, base::DoubleSize cameraPointSize) {
  return {(windowWidth - cameraPointSize.width) / 2, 0, cameraPointSize.width, cameraPointSize.height};
}

}  // namespace shell
