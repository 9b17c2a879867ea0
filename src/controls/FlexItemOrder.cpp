/*
 * Scans every item once, measuring from the point to each layout-frame centre, and keeps the index
 * of the first strictly nearer one. The excluded item is skipped by pointer, not by index.
 */
#include "FlexItemOrder.h"

#include "kit/Formatting.h"

namespace controls {

std::int64_t indexFromXY(std::span<FlexItemFrame* const> items, int x, int y, const FlexItemFrame* exclude) {
  double bestDistance = 1'000'000;
  std::int64_t result = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == exclude) continue;
    const base::DoublePoint centre = items[i]->layoutFrame().center();
    const double distance = Pelkit::pointDistance(x, y, centre.x, centre.y);
    if (distance < bestDistance) {
      result = static_cast<std::int64_t>(i);
      bestDistance = distance;
    }
  }
  return result;
}

}  // namespace controls
