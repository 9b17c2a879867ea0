/*
 * Finds rectangles covering the visible pixels of raw pixel rows by reading each pixel's alpha
 * byte.
 */
#include "macos/ShapeRuns.h"

namespace macos {

std::vector<base::IntRect> opaqueRuns(const std::uint8_t* data, int width, int height, std::size_t bytesPerRow,
                                  int bytesPerPixel, int alphaOffset) {
  return opaqueRuns(width, height, [&](int x, int y) {
    // The offset is the row's start, then the pixel's start, then its alpha byte.
    return data[static_cast<std::size_t>(y) * bytesPerRow + static_cast<std::size_t>(x) * bytesPerPixel + alphaOffset];
  });
}

}  // namespace macos
