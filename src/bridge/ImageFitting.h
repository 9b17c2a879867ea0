#pragma once
// Where a source image is drawn when it is fitted, whole and centred, into a
// box of fixed size (menu-item images and small button icons).

#include <optional>

namespace AppKit {

struct FittedImage {
  double boxWidth = 0, boxHeight = 0;  // the new image's size
  double x = 0, y = 0, width = 0, height = 0;  // the drawn rectangle
  friend bool operator==(const FittedImage&, const FittedImage&) = default;
};

// A box edge of 0 becomes `defaultEdge`. Nothing when the box or the source
// has no area; the source is scaled up as well as down.
std::optional<FittedImage> fitImage(double sourceWidth, double sourceHeight, double boxWidth,
                                    double boxHeight, double defaultEdge);

}  // namespace AppKit
