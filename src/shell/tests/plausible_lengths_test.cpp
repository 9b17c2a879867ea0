#include "NotchGeometry.h"
#include "PlausibleLengths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace shell;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// The worked example's display: 600 mm across 1920 points.
NotchGeometryInputs exampleDisplay() {
  NotchGeometryInputs in;
  in.ratio = {3.2, 3.2};
  in.systemRatio = {3.2, 3.2};
  in.frame = {0, 0, 1920, 1080};
  return in;
}

}  // namespace

TEST(plausible_lengths, stored_notch_sizes_outside_their_range_fall_back_to_the_default_notch) {
  const struct {
    const char* what;
    double storedWidth, storedHeight;
    base::IntRect expected;
    int logLines;
  } cases[] = {
      {"defaults", 0, 0, {901, 0, 117, 16}, 0},
      {"a real size", 40, 6, {893, 0, 134, 19}, 0},
      {"a tenth of a millimetre shows at the 3-point minimum", 0.1, 0.1, {958, 0, 3, 3}, 0},
      {"tiny", 1e-300, 1e-300, {901, 0, 117, 16}, 2},
      {"huge", 1e12, 1e12, {901, 0, 117, 16}, 2},
      {"infinite", kInf, -kInf, {901, 0, 117, 16}, 2},
      {"not a number", kNaN, kNaN, {901, 0, 117, 16}, 2},
      {"negative", -10, -1, {901, 0, 117, 16}, 2},
      {"one good, one not", 40, 1e6, {893, 0, 134, 16}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StoredLength width = storedLength("fakeNotch.widthInMM", LengthKind::NotchWidth, c.storedWidth);
    const StoredLength height = storedLength("fakeNotch.heightInMM", LengthKind::NotchHeight, c.storedHeight);
    NotchGeometryInputs in = exampleDisplay();
    in.notchWidthInMM = effectiveNotchWidthInMM(width.millimetres);
    in.notchHeightInMM = effectiveNotchHeightInMM(height.millimetres);
    EXPECT_EQ(computeNotchGeometry(in).window, c.expected);
    EXPECT_EQ(int(width.log.has_value()) + int(height.log.has_value()), c.logLines);
  }
}

TEST(plausible_lengths, the_log_line_names_the_key_and_the_value) {
  const StoredLength length = storedLength("simulatedScreenWidthInMM", LengthKind::SimulatedScreenWidth, 286300);
  EXPECT_EQ(length.millimetres, 0) << "0 is the display's own width";
  ASSERT_TRUE(length.log.has_value());
  EXPECT_EQ(*length.log, "The setting \"simulatedScreenWidthInMM\" holds 286300, outside 10 to 10000 mm; it is ignored");
}

TEST(plausible_lengths, a_stored_calibration_with_an_implausible_side_is_no_calibration) {
  const struct {
    const char* what;
    base::DoubleSize stored;
    bool kept;
    bool logged;
  } cases[] = {
      {"a real panel", {600, 340}, true, false},
      {"nothing stored reads as (0, 0)", {0, 0}, false, false},
      {"zero on one side", {600, 0}, false, true},
      {"negative side", {-600, 340}, false, true},
      {"tiny", {1e-300, 1e-300}, false, true},
      {"huge", {286300, 340}, false, true},
      {"infinite", {kInf, 340}, false, true},
      {"not a number", {600, kNaN}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StoredCalibration calibration = storedCalibration("displayCalibration-610-a012", c.stored);
    EXPECT_EQ(calibration.millimetres.has_value(), c.kept);
    EXPECT_EQ(calibration.log.has_value(), c.logged);
    if (calibration.log) {
      EXPECT_NE(calibration.log->find("\"displayCalibration-610-a012\""), std::string::npos);
    }
  }
}

TEST(plausible_lengths, a_reported_panel_size_that_is_not_plausible_is_no_size_and_fits_at_the_fallback_density) {
  EXPECT_EQ(reportedPanelSize({600, 375}), (base::DoubleSize{600, 375}));
  for (const base::DoubleSize bad : {base::DoubleSize{1, 1}, base::DoubleSize{-1, 2}, base::DoubleSize{1e9, 300},
                                     base::DoubleSize{600, kNaN}}) {
    EXPECT_EQ(reportedPanelSize(bad), base::DoubleSize{}) << bad.width << " x " << bad.height;
  }
}

TEST(plausible_lengths, every_range_holds_real_displays_and_notches) {
  EXPECT_TRUE(isPlausible(LengthKind::DisplayWidth, 286));    // a 13-inch laptop
  EXPECT_TRUE(isPlausible(LengthKind::DisplayWidth, 2214));   // a 100-inch television
  EXPECT_TRUE(isPlausible(LengthKind::DisplayHeight, 179));
  EXPECT_TRUE(isPlausible(LengthKind::NotchWidth, 35));
  EXPECT_TRUE(isPlausible(LengthKind::NotchHeight, 5));
  EXPECT_TRUE(isPlausible(LengthKind::SimulatedScreenWidth, 345.6));
  for (const LengthKind kind : {LengthKind::DisplayWidth, LengthKind::DisplayHeight, LengthKind::NotchWidth,
                                LengthKind::NotchHeight, LengthKind::SimulatedScreenWidth}) {
    EXPECT_FALSE(isPlausible(kind, kNaN));
    EXPECT_FALSE(isPlausible(kind, kInf));
    EXPECT_FALSE(isPlausible(kind, 0));
  }
}
