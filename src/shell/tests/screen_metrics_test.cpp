/*
 * Tests the free functions in ScreenMetrics with hand-built sizes and ScreenArea pairs of frame
 * and visible frame, with no screens involved.
 */
#include "ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace shell;

TEST(screen_metrics, preferred_size_needs_both_calibrated_sides) {
  const base::DoubleSize reported{600, 340};
  EXPECT_EQ(preferredPhysicalSize({500, 300}, reported), (base::DoubleSize{500, 300}));
  // A calibrated size is used only when both sides are positive; otherwise the reported size is
  // returned.
  EXPECT_EQ(preferredPhysicalSize({500, 0}, reported), reported);
  EXPECT_EQ(preferredPhysicalSize({0, 300}, reported), reported);
  EXPECT_EQ(preferredPhysicalSize({-1, 300}, reported), reported);
  EXPECT_EQ(preferredPhysicalSize({}, reported), reported);
}

TEST(screen_metrics, ratio_uses_any_calibration_but_exactly_zero) {
  const base::DoubleSize points{1920, 1080}, reported{600, 337.5};
  EXPECT_EQ(mmToPointRatio(points, {}, reported), (base::DoubleSize{3.2, 3.2}));
  // The ratio is points divided by millimetres: 1920/600 = 3.2 uncalibrated and 1920/480 = 4
  // calibrated.
  EXPECT_EQ(mmToPointRatio(points, {480, 270}, reported), (base::DoubleSize{4, 4}));
  const base::DoubleSize oneSided = mmToPointRatio(points, {600, 0}, reported);
  EXPECT_DOUBLE_EQ(oneSided.width, 3.2);
  // A calibration with one zero side is still used, so 1080/0 gives infinity.
  EXPECT_TRUE(std::isinf(oneSided.height));
}

TEST(screen_metrics, pixels_dpi_and_diagonal) {
  const base::DoubleSize pixels = pixelSize({1440, 900}, 2);
  EXPECT_EQ(pixels, (base::DoubleSize{2880, 1800}));
  const base::DoubleSize dpi = dotsPerInch(pixels, {304.8, 190.5});
  // 304.8 mm is 12 inches and 190.5 mm is 7.5, so 2880/12 = 1800/7.5 = 240.
  EXPECT_DOUBLE_EQ(dpi.width, 240);
  EXPECT_DOUBLE_EQ(dpi.height, 240);
  EXPECT_DOUBLE_EQ(diagonalInMM({300, 400}), 500);
  EXPECT_TRUE(std::isinf(dotsPerInch({100, 100}, {0, 10}).width));
  // A zero physical width gives infinity, or NaN when the pixel count is also zero.
  EXPECT_TRUE(std::isnan(dotsPerInch({0, 100}, {0, 10}).width));
}

TEST(screen_metrics, menu_bar_height_falls_back_to_the_main_display) {
  const ScreenArea main{{0, 0, 1920, 1080}, {0, 24, 1920, 1056}};
  const ScreenArea second{{1920, 0, 2560, 1440}, {1920, 0, 2560, 1440}};
  EXPECT_EQ(menuBarHeight(main, main), 24);
  EXPECT_TRUE(hasMenuBar(main));
  EXPECT_FALSE(hasMenuBar(second));
  // The second area's visible frame equals its frame, so the main display's 24 is used.
  EXPECT_EQ(menuBarHeight(second, main), 24);
}

TEST(screen_metrics, safe_frame_keeps_clear_of_insets_and_menu_bar) {
  const ScreenArea screen{{0, 0, 1512, 982}, {0, 37, 1512, 945}};
  EXPECT_EQ(safeFrame(screen, {}), (base::DoubleRect{0, 37, 1512, 945}));
  // With insets read as top 40, left 10, bottom 0, right 20, the top inset of 40 outweighs the
  // menu bar's 37. The width is 1512 − 10 − 20 = 1482 and the height is 982 − 40 = 942.
  EXPECT_EQ(safeFrame(screen, {40, 10, 0, 20}), (base::DoubleRect{10, 40, 1482, 942}));
}
