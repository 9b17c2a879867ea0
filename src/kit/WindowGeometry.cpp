#include "WindowGeometry.h"

namespace Pelkit {

int screenIndexAt(double x, double y, const std::vector<ScreenArea>& screens) {
  int found = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const auto& s = screens[i];
    if (x > s.left && x < s.left + s.width && y > s.top && y < s.top + s.height) found = static_cast<int>(i);
  }
  return found;
}

std::vector<int> pinstripeRows(int offset, int height) {
  std::vector<int> rows;
  for (int y = offset % 4; y <= height; y += 4) rows.push_back(y);
  return rows;
}

Frame keepTopEdge(const Frame& before, const Frame& resized) {
  Frame frame = resized;
  frame.y = before.y + before.height - resized.height;
  return frame;
}

}  // namespace Pelkit
