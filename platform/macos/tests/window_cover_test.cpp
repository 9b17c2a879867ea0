/*
 * Checks coveredWhole, which decides whether a window's rectangle is hidden in full by the
 * rectangles above it. It runs a table of layouts, including gaps of one pixel, overlaps and a
 * hole, and also tests a window with no area.
 */
#include "macos/WindowCover.h"

#include <gtest/gtest.h>

#include <vector>

namespace macos {
namespace {

TEST(window_cover, a_window_is_covered_only_when_every_pixel_is) {
  const base::IntRect window(100, 100, 200, 100);
  const struct {
    const char* name;
    std::vector<base::IntRect> above;
    // Rectangles are x, y, width and height.
    bool covered;
  } cases[] = {
      {"nothing above", {}, false},
      {"one larger window", {{50, 50, 400, 300}}, true},
      {"exactly its size", {{100, 100, 200, 100}}, true},
      {"a small window inside", {{150, 120, 20, 20}}, false},
      {"left and right halves", {{100, 100, 100, 100}, {200, 100, 100, 100}}, true},
      {"halves one pixel apart", {{100, 100, 100, 100}, {201, 100, 99, 100}}, false},
      {"overlapping quarters", {{90, 90, 130, 70}, {190, 90, 120, 70}, {90, 150, 130, 60}, {190, 150, 120, 60}},
       true},
      {"one pixel row left at the bottom", {{100, 100, 200, 99}}, false},
      {"beside it", {{300, 100, 200, 100}}, false},
      {"a frame with a hole", {{100, 100, 200, 40}, {100, 160, 200, 40}, {100, 140, 90, 20}, {210, 140, 90, 20}},
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(coveredWhole(window, c.above), c.covered) << c.name;
}

TEST(window_cover, an_empty_window_counts_as_covered) {
  // A window 0 points wide counts as covered, even with nothing above it.
  EXPECT_TRUE(coveredWhole(base::IntRect(10, 10, 0, 50), {}));
}

}  // namespace
}  // namespace macos
