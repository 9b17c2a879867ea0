#pragma once
// Geometry rules of the window utilities. Pure.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Pelkit {

struct ScreenArea {
  double left = 0, top = 0, width = 0, height = 0;
};

// The index of the screen whose inside (borders excluded) holds the point;
// the highest such index, or 0 when none does.
int screenIndexAt(double x, double y, const std::vector<ScreenArea>& screens);

// The rows of the pin-stripe background: from `offset` modulo 4 (keeping its
// sign) every 4 points while not below `height`.
std::vector<int> pinstripeRows(int offset, int height);

struct Frame {
  double x = 0, y = 0, width = 0, height = 0;  // bottom-left origin
};

// A native frame grown to `height` that keeps its top edge where it was.
Frame keepTopEdge(const Frame& before, const Frame& resized);

// The lines of `text` wrapped to `width` as a label wraps it: at line ends,
// and between words where the next word would pass the width. A word wider
// than the width keeps a line of its own. `measure` gives a text's width.
std::vector<std::string> wrapLines(std::string_view text, double width,
                                   const std::function<double(std::string_view)>& measure);

}  // namespace Pelkit
