/*
 * Checks computeNotchGeometry, which turns a display's points-per-millimetre ratios, menu-bar
 * height, frame and the stored notch sizes into a whole-point window rectangle, a body width, a
 * shoulder indent, a camera size and any log lines. exampleDisplay gives one 1920 x 1080 display
 * at 3.2 points a millimetre, and each case starts from it and changes only what it tests.
 * Fallbacks show in the fit field and in a single log line. The helpers effectiveNotchWidthInMM,
 * effectiveNotchHeightInMM and truncateTowardZero are also checked on their own.
 */
#include "NotchGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace shell;

namespace {

// A display 600 mm wide and 1920 points wide: 3.2 points per mm both ways.
NotchGeometryInputs exampleDisplay() {
  NotchGeometryInputs in;
  // When ratio is not finite, systemRatio is used instead, as the fallback test below shows.
  in.ratio = {3.2, 3.2};
  in.systemRatio = {3.2, 3.2};
  in.menubarHeight = 24;
  in.frame = {0, 0, 1920, 1080};
  return in;
}

struct GeometryCase {
  const char* what;
  double widthMM, heightMM;
  bool lock;
  double screenWidthMM;
  base::DoubleRect frame;
  base::IntRect expected;
  const char* logLine;  // nullptr: nothing logged
};

}  // namespace

TEST(notch_geometry, worked_example) {
  const NotchGeometry g = computeNotchGeometry(exampleDisplay());
  EXPECT_EQ(g.fit, NotchFit::Fitted);
  // The default 35 mm times 3.2 gives the 112-point body. The indent is 0.0265 of the body (2.968
  // / 112), so the window is 112 + 2 × 2.968 = 117.936, truncated to 117. Its left edge, (1920 −
  // 117.936) / 2 = 901.03, truncates to 901, and its height is 5 mm × 3.2 = 16.
  EXPECT_DOUBLE_EQ(g.bodyWidth, 112);
  EXPECT_DOUBLE_EQ(g.indent, 2.968);
  EXPECT_EQ(g.window, (base::IntRect{901, 0, 117, 16}));
  // The camera is 3 mm each way: 3 × 3.2 = 9.6 points.
  EXPECT_DOUBLE_EQ(g.cameraPointSize.width, 9.6);
  EXPECT_DOUBLE_EQ(g.cameraPointSize.height, 9.6);
  EXPECT_DOUBLE_EQ(g.slideX, 901.5);
  EXPECT_TRUE(g.log.empty());
}

TEST(notch_geometry, table_of_sizes_places_and_clamps) {
  const base::DoubleRect display{0, 0, 1920, 1080};
  const base::DoubleRect second{1920, 0, 2560, 1440};
  // Some rows traced: 0.1 mm is 0.32 points, raised to 3, giving a left edge of (1920 − 3.16) / 2
  // ≈ 958. A 1200 mm span is 3840 points, so a centred notch would pass the right edge and is held
  // at 1920 − 117 = 1803. 700 mm is 2240 points, wider than 1920, so the window fills the width.
  // On the second display the origin is added: 1920 + 1221 = 3141.
  const GeometryCase cases[] = {
      {"defaults", 35, 5, false, 0, display, {901, 0, 117, 16}, nullptr},
      {"0.1 mm wide hits the 3-point minimum", 0.1, 5, false, 0, display, {958, 0, 3, 16}, nullptr},
      {"negative width is not the default", -10, 5, false, 0, display, {958, 0, 3, 16}, nullptr},
      {"negative height ends at 3 points", 35, -1, false, 0, display, {901, 0, 117, 3}, nullptr},
      {"lock uses the menu bar, whatever the height", 35, 40, true, 0, display, {901, 0, 117, 24}, nullptr},
      {"span of 286 mm centres on the left 286 mm", 35, 5, false, 286, display, {399, 0, 117, 16}, nullptr},
      {"span narrower than the notch sits flush left", 35, 5, false, 10, display, {0, 0, 117, 16},
       "notchWindow.updateNotch too small! 10"},
      {"span so wide the notch passes the right edge", 35, 5, false, 1200, display, {1803, 0, 117, 16},
       "notchWindow.updateNotch too large! 1200"},
      {"fractional span text", 35, 5, false, 0.5, display, {0, 0, 117, 16},
       "notchWindow.updateNotch too small! 0.5"},
      {"second display keeps its own origin", 35, 5, false, 0, second, {3141, 0, 117, 16}, nullptr},
      {"notch wider than its display is as wide as it", 700, 5, false, 0, display, {0, 0, 1920, 16},
       "notchWindow.updateNotch wider than its display! 700"},
      {"notch higher than its display is as high as it", 35, 400, false, 0, display, {901, 0, 117, 1080},
       "notchWindow.updateNotch higher than its display! 400"},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.what);
    NotchGeometryInputs in = exampleDisplay();
    in.notchWidthInMM = c.widthMM;
    in.notchHeightInMM = c.heightMM;
    in.lockToMenuBarHeight = c.lock;
    in.screenWidthInMM = c.screenWidthMM;
    in.frame = c.frame;
    const NotchGeometry g = computeNotchGeometry(in);
    EXPECT_EQ(g.window, c.expected);
    if (c.logLine == nullptr) {
      EXPECT_TRUE(g.log.empty());
    } else {
      // ASSERT returns from the whole test, so a wrong log count ends the remaining cases and
      // log[0] is never read out of range.
      ASSERT_EQ(g.log.size(), 1u);
      EXPECT_EQ(g.log[0], c.logLine);
    }
  }
}

TEST(notch_geometry, minimum_width_keeps_its_fractional_indent) {
  NotchGeometryInputs in = exampleDisplay();
  in.notchWidthInMM = 0.1;
  const NotchGeometry g = computeNotchGeometry(in);
  EXPECT_DOUBLE_EQ(g.bodyWidth, 3);
  // 0.0795 is the same 0.0265 share of the 3-point body, so the minimum keeps the shoulders in
  // proportion.
  EXPECT_DOUBLE_EQ(g.indent, 0.0795);
}

TEST(notch_geometry, lock_keeps_a_three_mm_camera_and_has_no_minimum) {
  NotchGeometryInputs in = exampleDisplay();
  in.lockToMenuBarHeight = true;
  in.menubarHeight = 1.9;
  const NotchGeometry g = computeNotchGeometry(in);
  // 1.9 truncates to 1: with the lock there is no 3-point floor on height, while the camera stays
  // 3 × 3.2 = 9.6.
  EXPECT_EQ(g.window.height(), 1);
  EXPECT_DOUBLE_EQ(g.cameraPointSize.width, 9.6);
}

TEST(notch_geometry, camera_dot_is_at_least_one_point) {
  NotchGeometryInputs in = exampleDisplay();
  in.ratio = {0.1, 0.2};
  const NotchGeometry g = computeNotchGeometry(in);
  // 3 mm × 0.1 and × 0.2 give 0.3 and 0.6 points, and both are raised to 1.
  EXPECT_DOUBLE_EQ(g.cameraPointSize.width, 1);
  EXPECT_DOUBLE_EQ(g.cameraPointSize.height, 1);
}

TEST(notch_geometry, stored_zero_means_the_defaults) {
  EXPECT_EQ(effectiveNotchWidthInMM(0), 35);
  EXPECT_EQ(effectiveNotchHeightInMM(0), 5);
  EXPECT_EQ(effectiveNotchWidthInMM(35), 35);
  // Only exactly zero maps to a default; a negative value passes through, and computeNotchGeometry
  // clamps it.
  EXPECT_EQ(effectiveNotchWidthInMM(-3), -3);
}

TEST(notch_geometry, ratio_that_is_not_finite_falls_back_to_the_reported_size) {
  NotchGeometryInputs in = exampleDisplay();
  // One infinite axis is enough to trigger the fallback; systemRatio at 3.2 then gives the worked
  // example's window.
  in.ratio = {3.2, std::numeric_limits<double>::infinity()};  // calibration (600, 0)
  const NotchGeometry g = computeNotchGeometry(in);
  EXPECT_EQ(g.fit, NotchFit::FellBackToSystemSize);
  EXPECT_EQ(g.window, (base::IntRect{901, 0, 117, 16}));
  ASSERT_EQ(g.log.size(), 1u);
}

// A display that reports 0 mm and has no calibration is fitted at the X
// server's own 96 dpi (in pixels: a display of scale 2 gets half the points),
// never left at the window's design size; the log says why. A scale that
// would make that a density no display has counts as one pixel a point.
TEST(notch_geometry, display_without_a_physical_size_is_fitted_at_96_dpi) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    base::DoubleSize ratio, systemRatio;
    double scale;
    base::IntRect expected;
  } cases[] = {
      {"0 mm reported, no calibration", {inf, inf}, {inf, inf}, 1, {890, 0, 139, 18}},
      {"0 mm wide only", {inf, 3.2}, {inf, 3.2}, 1, {890, 0, 139, 18}},
      {"calibration not a number", {std::nan(""), std::nan("")}, {inf, inf}, 1, {890, 0, 139, 18}},
      {"backing scale 2", {inf, inf}, {inf, inf}, 2, {925, 0, 69, 9}},
      {"no backing scale known", {inf, inf}, {inf, inf}, 0, {890, 0, 139, 18}},
      {"backing scale 0.001", {inf, inf}, {inf, inf}, 0.001, {890, 0, 139, 18}},
      {"backing scale 1e-300", {inf, inf}, {inf, inf}, 1e-300, {890, 0, 139, 18}},
      {"backing scale 1000", {inf, inf}, {inf, inf}, 1000, {890, 0, 139, 18}},
      {"backing scale not a number", {inf, inf}, {inf, inf}, std::nan(""), {890, 0, 139, 18}},
  };
  // 96 dpi is 96 / 25.4 ≈ 3.78 points a millimetre. 35 mm becomes ≈ 132.3 points, plus two indents
  // ≈ 139.3, truncated to 139, with a left edge ≈ 890.4 → 890 and a height of 5 × 3.78 ≈ 18.9 →
  // 18. Scale 2 halves this to ≈ 69.6 by 9.45, which gives 69 by 9 at 925.
  for (const auto& c : cases) {
    NotchGeometryInputs in = exampleDisplay();
    in.ratio = c.ratio;
    in.systemRatio = c.systemRatio;
    in.backingScaleFactor = c.scale;
    const NotchGeometry g = computeNotchGeometry(in);
    EXPECT_EQ(g.fit, NotchFit::FellBackToDefaultDensity) << c.what;
    EXPECT_EQ(g.window, c.expected) << c.what;
    ASSERT_EQ(g.log.size(), 1u) << c.what;
    // The log line must name both the cause and the density used.
    EXPECT_NE(g.log[0].find("no physical size"), std::string::npos) << c.what;
    EXPECT_NE(g.log[0].find("96 dpi"), std::string::npos) << c.what;
  }
}

TEST(notch_geometry, truncation_drops_fractions_and_stays_in_range) {
  EXPECT_EQ(base::truncateTowardZero(901.5), 901);
  EXPECT_EQ(base::truncateTowardZero(-2.5), -2);
  // NaN becomes 0, and values beyond int saturate at its limits instead of overflowing.
  EXPECT_EQ(base::truncateTowardZero(std::nan("")), 0);
  EXPECT_EQ(base::truncateTowardZero(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(base::truncateTowardZero(-1e300), std::numeric_limits<int>::min());
}

TEST(notch_geometry, huge_settings_stay_finite_whole_numbers_inside_the_display) {
  NotchGeometryInputs in = exampleDisplay();
  in.notchWidthInMM = 1e300;
  in.notchHeightInMM = 1e300;
  in.screenWidthInMM = 1e305;
  const NotchGeometry g = computeNotchGeometry(in);
  EXPECT_EQ(g.window, (base::IntRect{0, 0, 1920, 1080}));
  // Both sides clamp to the display, and the indent shrinks with the body, so body plus two
  // shoulders still equals the clamped 1920.
  EXPECT_DOUBLE_EQ(g.bodyWidth + 2 * g.indent, 1920) << "the shoulders shrink with the body";
}
