#pragma once
// The figures that make up the drawn notch: a body with rounded bottom
// corners, a bar that squares its top, and two erasers that carve the
// concave shoulders at the top corners.

#include "base/Geometry.h"

namespace shell {

struct RoundedRect {
  base::DoubleRect rect;
  double cornerWidth = 0, cornerHeight = 0;  // the corner ellipse's size
};

struct NotchShape {
  RoundedRect body;
  base::DoubleRect bar;  // nothing is filled when its height is not positive
  RoundedRect leftEraser, rightEraser;
};

// The notch over a w by h drawing area with shoulders `indent` wide. A corner
// ellipse is never larger than its rectangle.
NotchShape notchShape(double width, double height, double indent);

// The camera dot's rectangle, centred at the notch's top edge.
base::DoubleRect cameraRect(int windowWidth, base::DoubleSize cameraPointSize);

}  // namespace shell
