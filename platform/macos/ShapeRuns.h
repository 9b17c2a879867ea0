#pragma once
// Turns the transparency of a picture into rectangles that cover every pixel
// that is not fully transparent. Pure logic.

#include "base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace macos {

// `alphaAt(x, y)` gives a pixel's opacity (0 = fully transparent). Runs of
// visible pixels in a row become rectangles; a run repeated on the next row
// grows the rectangle above instead of adding one.
template <typename AlphaAt>
std::vector<base::IntRect> opaqueRuns(int width, int height, AlphaAt alphaAt);

// Picture rows as bytes: `bytesPerPixel` bytes a pixel, alpha at `alphaOffset`.
std::vector<base::IntRect> opaqueRuns(const std::uint8_t* data, int width, int height, std::size_t bytesPerRow,
                                  int bytesPerPixel, int alphaOffset);

template <typename AlphaAt>
std::vector<base::IntRect> opaqueRuns(int width, int height, AlphaAt alphaAt) {
  std::vector<base::IntRect> rects;
  std::vector<std::size_t> open;  // rectangles that reach the previous row
  for (int y = 0; y < height; ++y) {
    std::vector<std::size_t> next;
    std::size_t candidate = 0;
    for (int x = 0; x < width;) {
      if (alphaAt(x, y) == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && alphaAt(x, y) != 0) ++x;
      while (candidate < open.size() && rects[open[candidate]].x() < start) ++candidate;
      if (candidate < open.size() && rects[open[candidate]].x() == start && rects[open[candidate]].width() == x - start) {
        ++rects[open[candidate]].size.height;
        next.push_back(open[candidate]);
      } else {
        rects.push_back(base::IntRect(start, y, x - start, 1));
        next.push_back(rects.size() - 1);
      }
    }
    open = std::move(next);
  }
  return rects;
}

}  // namespace macos
