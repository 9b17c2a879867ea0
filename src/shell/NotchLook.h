#pragma once
// What the drawn notch looks like, and its drawing. The window remembers the
// look it last drew, so that a refit that only moves the notch keeps the
// pixels on screen; nothing of the drawing itself is kept between paints,
// which for a notch as large as its display would be a picture of its size.

#include "base/Geometry.h"
#include "corvane/PackedColor.h"

#include <memory>

namespace crv {
class Graphics;
class Picture;
}  // namespace crv

namespace shell {

// Everything the drawn notch depends on.
struct NotchLook {
  int width = 0, height = 0;
  crv::Color color = crv::kBlack;
  double indent = 0;
  std::shared_ptr<const crv::Picture> camera;  // none: no camera dot
  base::DoubleRect cameraRect;
  friend bool operator==(const NotchLook&, const NotchLook&) = default;
};

// Draws the notch and its camera dot over the whole of `g`.
void drawNotchLook(crv::Graphics& g, const NotchLook& look);

}  // namespace shell
