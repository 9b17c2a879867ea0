#include "kit/WindowGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(window_geometry, finds_the_screen_under_a_point) {
  const std::vector<Pelkit::ScreenArea> screens = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}, {1920, 0, 1000, 500}};
  EXPECT_EQ(Pelkit::screenIndexAt(100, 100, screens), 0);
  EXPECT_EQ(Pelkit::screenIndexAt(2500, 1000, screens), 1);
  EXPECT_EQ(Pelkit::screenIndexAt(1920, 300, screens), 0);    // on the border between two
  EXPECT_EQ(Pelkit::screenIndexAt(-50, 300, screens), 0);     // outside every screen
  EXPECT_EQ(Pelkit::screenIndexAt(2000, 100, screens), 2);    // several: the highest index
}

TEST(window_geometry, lays_out_pinstripes) {
  EXPECT_EQ(Pelkit::pinstripeRows(5, 9), (std::vector<int>{1, 5, 9}));
  EXPECT_EQ(Pelkit::pinstripeRows(-3, 6), (std::vector<int>{-3, 1, 5}));
  EXPECT_EQ(Pelkit::pinstripeRows(0, 8), (std::vector<int>{0, 4, 8}));
}

TEST(window_geometry, keeps_the_top_edge) {
  const Pelkit::Frame before{100, 500, 400, 300};  // top edge at 800
  const Pelkit::Frame after = Pelkit::keepTopEdge(before, {100, 500, 400, 322});
  EXPECT_DOUBLE_EQ(after.y + after.height, 800);
  EXPECT_DOUBLE_EQ(after.x, 100);
}

}  // namespace
