/*
 * Scales a source to fit whole inside a box, keeping its aspect ratio, and centres it there.
 */
#include "bridge/ImageFitting.h"

#include <algorithm>

namespace AppKit {

std::optional<FittedImage> fitImage(double sourceWidth, double sourceHeight, double boxWidth,
                                    double boxHeight, double defaultEdge) {
  if (boxWidth == 0) boxWidth = defaultEdge;
  if (boxHeight == 0) boxHeight = defaultEdge;
  if (boxWidth == 0 || boxHeight == 0 || sourceWidth == 0 || sourceHeight == 0) return std::nullopt;
  // The smaller ratio fits both edges: a 64×32 source in a 16×16 box gives scale 0.25, drawn 16×8
  // at x 0, y 4.
  double scale = std::min(boxWidth / sourceWidth, boxHeight / sourceHeight);
  double width = sourceWidth * scale;
  double height = sourceHeight * scale;
  return FittedImage{boxWidth, boxHeight, (boxWidth - width) / 2, (boxHeight - height) / 2, width, height};
}

}  // namespace AppKit
