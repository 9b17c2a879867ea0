/*
 * Unit tests for the Pelkit geometry helpers. They cover picking the screen that holds a point,
 * spacing pinstripe rows, keeping a rectangle's top edge through a height change, clamping a size
 * between limits, and wrapping text at word breaks with a measure the caller supplies. Each test
 * feeds fixed inputs and compares the results with hand-worked values.
 */
#include "kit/WindowGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(window_geometry, finds_the_screen_under_a_point) {
  // Screens 1 and 2 overlap, so the point (2000, 100) lies in both, and the expected answer shows
  // that the later index wins.
  const std::vector<base::DoubleRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}, {1920, 0, 1000, 500}};
  EXPECT_EQ(Pelkit::screenIndexHoldingPoint({100, 100}, screens), 0);
  EXPECT_EQ(Pelkit::screenIndexHoldingPoint({2500, 1000}, screens), 1);
  EXPECT_EQ(Pelkit::screenIndexHoldingPoint({1920, 300}, screens), 0);    // on the border between two
  EXPECT_EQ(Pelkit::screenIndexHoldingPoint({-50, 300}, screens), 0);     // outside every screen
  EXPECT_EQ(Pelkit::screenIndexHoldingPoint({2000, 100}, screens), 2);    // several: the highest index
}

TEST(window_geometry, lays_out_pinstripes) {
  // Rows start at the offset's remainder by 4 as C++ computes it, so 5 becomes 1 while -3 stays
  // -3. They then step by 4 up to and including the second argument: (5, 9) gives 1, 5, 9 and (-3,
  // 6) gives -3, 1, 5.
  EXPECT_EQ(Pelkit::pinstripeRows(5, 9), (std::vector<int>{1, 5, 9}));
  EXPECT_EQ(Pelkit::pinstripeRows(-3, 6), (std::vector<int>{-3, 1, 5}));
  EXPECT_EQ(Pelkit::pinstripeRows(0, 8), (std::vector<int>{0, 4, 8}));
}

TEST(window_geometry, keeps_the_top_edge) {
  const base::DoubleRect before{100, 500, 400, 300};  // top edge at 800
  // The height grows from 300 to 322, so the bottom must drop from 500 to 478 for the top edge to
  // stay at 800.
  const base::DoubleRect after = Pelkit::keepTopEdge(before, {100, 500, 400, 322});
  EXPECT_DOUBLE_EQ(after.maxY(), 800);
  EXPECT_DOUBLE_EQ(after.x(), 100);
}

TEST(window_geometry, holds_a_resize_within_the_size_limits) {
  struct Case {
    base::DoubleSize wanted, minimum, maximum, held;
  };
  const Case cases[] = {
      {{600, 300}, {400, 200}, {32000, 32000}, {600, 300}},  // within: as asked
      {{600, 104}, {400, 200}, {32000, 32000}, {600, 200}},  // shorter than the smallest
      {{300, 500}, {400, 200}, {32000, 32000}, {400, 500}},  // narrower than the smallest
      {{600, 900}, {400, 200}, {600, 400}, {600, 400}},      // taller than the largest
      {{600, 100}, {400, 300}, {600, 250}, {600, 300}},      // a largest below the smallest: the smallest
  };
  for (const Case& c : cases) {
    const base::DoubleSize held = Pelkit::withinSizeLimits(c.wanted, c.minimum, c.maximum);
    EXPECT_DOUBLE_EQ(held.width, c.held.width) << c.wanted.width << " x " << c.wanted.height;
    EXPECT_DOUBLE_EQ(held.height, c.held.height) << c.wanted.width << " x " << c.wanted.height;
  }
}

// Every character one point wide.
TEST(window_geometry, wraps_label_text_between_words) {
  // Measuring by byte count turns each width in the cases into a character count. "one two" is 7
  // wide, so it fits width 7 but not width 6, and a single word wider than the width still gets
  // its own line, unbroken.
  const auto measure = [](std::string_view text) { return static_cast<double>(text.size()); };
  struct Case {
    const char* text;
    double width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"one two three", 7, {"one two", "three"}},
      {"one two three", 6, {"one", "two", "three"}},
      {"first\nsecond line", 100, {"first", "second line"}},
      {"averyverylongword x", 5, {"averyverylongword", "x"}},
      {"one   two", 100, {"one two"}},
      {"end\n", 100, {"end", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Pelkit::wrapLines(c.text, c.width, measure), c.lines) << c.text;
}

}  // namespace
