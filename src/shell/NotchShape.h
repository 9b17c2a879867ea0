#pragma once
// The figures that make up the drawn notch: a body with rounded bottom
// corners, a bar that squares its top, and two erasers that carve the
// concave shoulders at the top corners.

#include "ShellTypes.h"

namespace shell {

struct RoundedRect {
  Rect rect;
  double cornerWidth = 0, cornerHeight = 0;  // the corner ellipse's size
};

struct NotchShape {
  RoundedRect body;
  Rect bar;  // nothing is filled when its height is not positive
  RoundedRect leftEraser, rightEraser;
};

// The notch over a w by h drawing area with shoulders `indent` wide. A corner
// ellipse is never larger than its rectangle.
NotchShape notchShape(double width, double height, double indent);

// The camera dot's rectangle, centred at the notch's top edge.
Rect cameraRect(int windowWidth, Size cameraPointSize);

}  // namespace shell
