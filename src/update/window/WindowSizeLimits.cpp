#include "WindowSizeLimits.h"

#include <algorithm>

namespace update::window {
namespace {

// The margin the status panel keeps to the window's sides.
constexpr int kStatusMargin = 20;

}  // namespace

int statusWidthForTitle(const StatusGeometry& status, int textWidth) {
  // In the error and busy layouts the caution image (at the margin) or the
  // wheel (centred with the title) stands left of the title, as wide as the
  // wheel; in the result layout the title has the width between the margins.
  const int beside = status.alertVisible || status.wheelVisible ? status.wheelWidth + kColumnGap : 0;
  return kStatusMargin + beside + textWidth + kStatusMargin;
}

int widthForStretchedTitle(int windowWidth, int titleWidth, int textWidth) {
  return windowWidth - titleWidth + textWidth;
}

SizeLimits windowSizeLimits(int headingWidth, std::span<const base::IntRect> usableAreas, base::IntSize decoration) {
  const base::IntRect* largest = nullptr;
  for (const base::IntRect& area : usableAreas) {
    if (area.size.isEmpty()) continue;
    if (largest == nullptr || area.area() > largest->area()) largest = &area;
  }
  base::IntSize maximum = kLargestContent;
  if (largest != nullptr) {
    // A decoration that the window system reports oddly takes nothing away.
    maximum.width = std::max(largest->width() - std::max(decoration.width, 0), kSmallestContent.width);
    maximum.height = std::max(largest->height() - std::max(decoration.height, 0), kSmallestContent.height);
  }
  const int minimumWidth = std::clamp(headingWidth, kSmallestContent.width, maximum.width);
  return {{minimumWidth, kSmallestContent.height}, maximum};
}

}  // namespace update::window
