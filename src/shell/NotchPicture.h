#pragma once
// The notch as drawn, kept between paints: a refit that moves the notch, or a
// repaint, puts the same pixels on screen again without filling its shape or
// scaling the camera picture anew. It is drawn again only when something it
// is drawn from changes.

#include "base/Geometry.h"
#include "corvane/PackedColor.h"

#include <memory>
#include <optional>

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

class NotchPicture {
 public:
  // The notch drawn for `look` (at least 1 by 1), drawn again only when
  // `look` differs from the one it was last drawn for.
  const crv::Picture& picture(const NotchLook& look);
  // Whether the picture kept is the one drawn for `look`.
  bool holds(const NotchLook& look) const { return picture_ && drawnFor_ == look; }

 private:
  std::optional<NotchLook> drawnFor_;
  std::unique_ptr<crv::Picture> picture_;
};

}  // namespace shell
