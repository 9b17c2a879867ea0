#include "WindowGeometry.h"

#include <algorithm>

namespace Pelkit {

int screenIndexHoldingPoint(base::DoublePoint point, std::span<const base::DoubleRect> screens) {
  int found = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    if (screens[i].interiorContains(point)) found = static_cast<int>(i);
  }
  return found;
}

std::vector<int> pinstripeRows(int offset, int height) {
  std::vector<int> rows;
  for (int y = offset % 4; y <= height; y += 4) rows.push_back(y);
  return rows;
}

base::DoubleRect keepTopEdge(const base::DoubleRect& before, const base::DoubleRect& resized) {
  base::DoubleRect frame = resized;
  frame.origin.y = before.maxY() - resized.height();
  return frame;
}

namespace {

// Splits a paragraph at spaces; runs of spaces separate words like one.
std::vector<std::string_view> wordsOf(std::string_view paragraph) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < paragraph.size()) {
    if (paragraph[start] == ' ') {
      ++start;
      continue;
    }
    const std::size_t end = std::min(paragraph.find(' ', start), paragraph.size());
    words.push_back(paragraph.substr(start, end - start));
    start = end;
  }
  return words;
}

}  // namespace

std::vector<std::string> wrapLines(std::string_view text, double width,
                                   const std::function<double(std::string_view)>& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line;
    for (std::string_view word : wordsOf(text.substr(start, end - start))) {
      std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (!line.empty() && measure(longer) > width) {
        lines.push_back(line);
        line = std::string(word);
      } else {
        line = std::move(longer);
      }
    }
    lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace Pelkit
