/*
 * Geometry rules for the window utilities, each working only on its arguments.
 */
#include "WindowGeometry.h"

#include <algorithm>

namespace Pelkit {

int screenIndexHoldingPoint(base::DoublePoint point, std::span<const base::DoubleRect> screens) {
  int found = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    // There is no break, so a later screen that also holds the point replaces an earlier one.
    if (screens[i].interiorContains(point)) found = static_cast<int>(i);
  }
  return found;
}

std::vector<int> pinstripeRows(int offset, int height) {
  std::vector<int> rows;
  // C++'s % keeps the sign, so offset -5 starts at -1. Offset 6 with height 10 gives rows 2, 6 and
  // 10, the height included.
  for (int y = offset % 4; y <= height; y += 4) rows.push_back(y);
  return rows;
}

base::DoubleRect keepTopEdge(const base::DoubleRect& before, const base::DoubleRect& resized) {
  base::DoubleRect frame = resized;
  // With a bottom-left origin, suppose before sits at y 100 with height 200 (top at 300). A new
  // height of 250 moves the origin to y 50, keeping the top at 300.
  frame.origin.y = before.maxY() - resized.height();
  return frame;
}

base::DoubleSize withinSizeLimits(const base::DoubleSize& wanted, const base::DoubleSize& minimum,
                                  const base::DoubleSize& maximum) {
  // The smallest wins over a largest below it.
  return {std::max(minimum.width, std::min(wanted.width, maximum.width)),
          std::max(minimum.height, std::min(wanted.height, maximum.height))};
}

}  // namespace Pelkit
