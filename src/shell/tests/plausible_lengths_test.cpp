/*
 * Checks the plausibility rules for physical lengths that come from settings or from a display's
 * report, and how the results feed the notch geometry. Stored notch sizes, stored calibrations and
 * reported panel sizes each go through a screening function. It answers the millimetres to use (0,
 * an empty size or no value when refused) and an optional log line that names the setting key or
 * the display. Those answers then go to effectiveNotch*InMM and mmToPointRatio, and
 * computeNotchGeometry turns them into the notch window in points. A panel side's range depends on
 * the display's points, so the same millimetres can be kept on one display and refused on another.
 */
#include "NotchGeometry.h"
#include "PlausibleLengths.h"
#include "ScreenMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace shell;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// The worked example's display: 600 mm across 1920 points.
NotchGeometryInputs exampleInputs() {
  NotchGeometryInputs in;
  // 1920 points over 600 mm is 3.2 points per millimetre on both axes. The calibrated and system
  // ratios are equal, so no calibration differs from the display's own size.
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
    // logLines counts the refused stored values. A stored 0 reads as unset and is silent, as the
    // "defaults" case shows, while every other refused value adds one line.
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
    // The expected windows are centred on the 1920-point frame: for the default notch, (1920 −
    // 117) / 2 is 901.5 and the window starts at 901. In "one good, one not", the 40 mm width is
    // kept (134 points, as in "a real size") while the refused height falls back to the default
    // 16.
    NotchGeometryInputs in = exampleInputs();
    in.notchWidthInMM = effectiveNotchWidthInMM(width.millimetres);
    in.notchHeightInMM = effectiveNotchHeightInMM(height.millimetres);
    EXPECT_EQ(computeNotchGeometry(in).window, c.expected);
    EXPECT_EQ(int(width.log.has_value()) + int(height.log.has_value()), c.logLines);
  }
}

TEST(plausible_lengths, the_log_line_names_the_key_and_the_value) {
  const StoredLength length = storedLength("simulatedScreenWidthInMM", LengthKind::SimulatedScreenWidth, 286300);
  // 286300 lies above the 10000 mm limit, so the answer is 0 and not the stored value.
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
    // A stored (0, 0) is how an absent calibration reads, so it is refused with no log line. A
    // calibration is kept only when both of its sides are plausible for 1920 x 1200 points.
    const StoredCalibration calibration = storedCalibration("displayCalibration-610-a012", c.stored, {1920, 1200});
    EXPECT_EQ(calibration.millimetres.has_value(), c.kept);
    EXPECT_EQ(calibration.log.has_value(), c.logged);
    if (calibration.log) {
      EXPECT_NE(calibration.log->find("\"displayCalibration-610-a012\""), std::string::npos);
    }
  }
}

TEST(plausible_lengths, a_reported_panel_size_that_is_not_plausible_is_no_size_and_fits_at_the_fallback_density) {
  const base::DoubleSize points{1920, 1200};
  const ReportedPanel plausible = reportedPanelSize({600, 375}, points, "DP-1");
  EXPECT_EQ(plausible.millimetres, (base::DoubleSize{600, 375}));
  EXPECT_FALSE(plausible.log);
  // Virtual displays and some projectors report none: nothing to say.
  const ReportedPanel none = reportedPanelSize({}, points, "DP-1");
  EXPECT_EQ(none.millimetres, base::DoubleSize{});
  EXPECT_FALSE(none.log);
  // Any other size that is not used is said as reported, with why: 1e9 mm
  // was logged as a display that reports no physical size.
  const char* const onASide = "outside 10 to 10000 mm on a side";
  // Both bounds come to the same density: 1920 points / 48 mm and 1200 points / 30 mm are each 40
  // points per millimetre. So 10 x 10 mm passes each side's own 10 to 10000 range but still fails
  // for these points.
  const char* const forItsPoints =
      "outside 48 to 10000 mm wide or 30 to 10000 mm high for a display of 1920 x 1200 points";
  const struct {
    base::DoubleSize reported;
    std::string said;
  } cases[] = {
      {{1e9, 300}, std::string("1000000000 x 300 mm, ") + onASide},
      {{1e300, 1e300}, std::string("1e+300 x 1e+300 mm, ") + onASide},
      {{1, 1}, std::string("1 x 1 mm, ") + onASide},
      {{-1, 2}, std::string("-1 x 2 mm, ") + onASide},
      {{600, kNaN}, std::string("600 x nan mm, ") + onASide},
      {{600, 0}, std::string("600 x 0 mm, ") + onASide},
      {{10, 10}, std::string("10 x 10 mm, ") + forItsPoints},
  };
  // Every refused report answers an empty size, the same as a display that reports none, so later
  // ratio code gets no reported size for it. Only the log line tells the two apart.
  for (const auto& c : cases) {
    const ReportedPanel refused = reportedPanelSize(c.reported, points, "DP-1");
    EXPECT_EQ(refused.millimetres, base::DoubleSize{}) << c.said;
    ASSERT_TRUE(refused.log) << c.said;
    EXPECT_EQ(*refused.log, "The display \"DP-1\" reports a panel of " + c.said +
                                "; the notch is fitted on it as on a display that reports no size");
  }
}

TEST(plausible_lengths, every_range_holds_real_displays_and_notches) {
  EXPECT_TRUE(isPlausible(LengthKind::DisplayWidth, 286));    // a 13-inch laptop
  EXPECT_TRUE(isPlausible(LengthKind::DisplayWidth, 2214));   // a 100-inch television
  EXPECT_TRUE(isPlausible(LengthKind::DisplayHeight, 179));
  EXPECT_TRUE(isPlausible(LengthKind::NotchWidth, 35));
  EXPECT_TRUE(isPlausible(LengthKind::NotchHeight, 5));
  EXPECT_TRUE(isPlausible(LengthKind::SimulatedScreenWidth, 345.6));
  // Whatever each kind's range, NaN, infinity and zero fall outside it.
  for (const LengthKind kind : {LengthKind::DisplayWidth, LengthKind::DisplayHeight, LengthKind::NotchWidth,
                                LengthKind::NotchHeight, LengthKind::SimulatedScreenWidth}) {
    EXPECT_FALSE(isPlausible(kind, kNaN));
    EXPECT_FALSE(isPlausible(kind, kInf));
    EXPECT_FALSE(isPlausible(kind, 0));
  }
}

// Lengths that are each plausible, put together: the density they give a
// display and the notch they make on it.
TEST(plausible_lengths, combinations_of_plausible_lengths_give_a_plausible_density_and_a_notch_inside_its_display) {
  // Worked limits: {48, 27} on 1920 x 1080 is 40 points per mm and is kept, while {47, 27} is just
  // denser and is refused, so the default window returns. At the other end, 10000 mm across 1920
  // points is 0.192 points per mm. The 35 mm notch comes to 6.72 points, drawn 7 wide, and 5 mm
  // comes to 0.96, raised to the 3-point minimum.
  const struct {
    const char* what;
    base::DoubleSize points;      // the display, top-left at the origin
    base::DoubleSize reported;    // millimetres the display reports
    base::DoubleSize calibration; // millimetres stored; (0, 0) none
    double notchWidthMM, notchHeightMM;
    bool calibrationKept;
    base::IntRect expected;
  } cases[] = {
      {"the worked example", {1920, 1080}, {600, 337.5}, {}, 35, 5, false, {901, 0, 117, 16}},
      {"the calibration sheet's own display", {1280, 720}, {597.7, 336.2}, {}, 35, 5, false, {601, 0, 78, 10}},
      {"a calibration stored as the sheet's example", {1920, 1080}, {600, 337.5}, {600, 340}, 35, 5, true,
       {901, 0, 117, 15}},
      {"a tiny calibration is no calibration", {1920, 1080}, {600, 337.5}, {10, 10}, 35, 5, false,
       {901, 0, 117, 16}},
      {"a tiny calibration with a metre-high notch", {1920, 1080}, {600, 337.5}, {10, 10}, 35, 1000, false,
       {901, 0, 117, 1080}},
      {"the densest calibration a display can have", {1920, 1080}, {600, 337.5}, {48, 27}, 35, 5, true,
       {223, 0, 1474, 200}},
      {"just denser than that", {1920, 1080}, {600, 337.5}, {47, 27}, 35, 5, false, {901, 0, 117, 16}},
      {"the densest calibration with a metre-square notch", {1920, 1080}, {600, 337.5}, {48, 27}, 1000, 1000, true,
       {0, 0, 1920, 1080}},
      {"a wide notch on a small display", {1280, 800}, {286, 179}, {}, 1000, 5, false, {0, 0, 1280, 22}},
      {"a wall of lights ten metres wide", {1920, 1080}, {600, 337.5}, {10000, 5625}, 35, 5, true,
       {956, 0, 7, 3}},
      {"a display reporting a tiny panel is fitted at 96 dpi", {1920, 1080}, {10, 10}, {}, 35, 5, false,
       {890, 0, 139, 18}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const base::DoubleSize reported = reportedPanelSize(c.reported, c.points, "HDMI-1").millimetres;
    const StoredCalibration calibration = storedCalibration("displayCalibration-10ac-a0c2", c.calibration, c.points);
    EXPECT_EQ(calibration.millimetres.has_value(), c.calibrationKept);
    NotchGeometryInputs in;
    // A refused calibration is passed as (0, 0), the same as none stored. systemRatio never sees
    // the calibration, so it rests on the reported size alone.
    in.ratio = mmToPointRatio(c.points, calibration.millimetres.value_or(base::DoubleSize{}), reported);
    in.systemRatio = mmToPointRatio(c.points, {}, reported);
    in.frame = {0, 0, c.points.width, c.points.height};
    in.notchWidthInMM = c.notchWidthMM;
    in.notchHeightInMM = c.notchHeightMM;
    const NotchGeometry g = computeNotchGeometry(in);
    EXPECT_EQ(g.window, c.expected);
    // A metre-high or metre-square notch still stays inside its display: the expected windows stop
    // at 1080 points high or at the whole 1920-point width, and these three checks hold that for
    // every case.
    EXPECT_GE(g.window.x(), 0);
    EXPECT_LE(g.window.x() + g.window.width(), c.points.width);
    EXPECT_LE(g.window.height(), c.points.height);
  }
}

TEST(plausible_lengths, an_implausibly_dense_calibration_is_logged_with_the_sides_that_display_can_have) {
  const StoredCalibration calibration = storedCalibration("displayCalibration-10ac-a0c2", {10, 10}, {1920, 1080});
  ASSERT_TRUE(calibration.log.has_value());
  // 27 is 1080 points at the same 40 points per millimetre that gives 48 for 1920 points.
  EXPECT_EQ(*calibration.log,
            "The setting \"displayCalibration-10ac-a0c2\" holds 10 x 10 mm, outside 48 to 10000 mm wide or 27 to "
            "10000 mm high for a display of 1920 x 1080 points; the display's own size is used");
}

TEST(plausible_lengths, a_panel_sides_range_narrows_with_the_displays_points) {
  // The expected bounds fit a least side of the points over 40 and a most side of the points over
  // 0.1, each kept within the kind's own 10 to 10000 mm. So 1920 / 40 = 48, while 320 / 40 = 8 is
  // raised to 10. Likewise 200 / 0.1 = 2000, while 1920 / 0.1 = 19200 would be lowered to 10000.
  EXPECT_EQ(plausiblePanelSide(LengthKind::DisplayWidth, 1920).least, 48);
  EXPECT_EQ(plausiblePanelSide(LengthKind::DisplayWidth, 1920).most, 10000);
  EXPECT_EQ(plausiblePanelSide(LengthKind::DisplayWidth, 320).least, 10) << "the length's own range still holds";
  EXPECT_EQ(plausiblePanelSide(LengthKind::DisplayHeight, 200).most, 2000);
  // Zero, negative, infinite or NaN point counts give no density to narrow by, so the length's own
  // 10 to 10000 range is answered.
  for (const double unknown : {0.0, -1.0, kInf, kNaN}) {
    EXPECT_EQ(plausiblePanelSide(LengthKind::DisplayWidth, unknown).least, 10) << unknown;
    EXPECT_EQ(plausiblePanelSide(LengthKind::DisplayWidth, unknown).most, 10000) << unknown;
  }
}
