/*
 * Unit tests for CalibrationForm, the model behind the calibration sheet. Each test builds a form
 * from a CalibrationDisplay and a starting unit, applies typing, reset or unit changes in order,
 * and then checks the texts the sheet shows, the saveAction, canSave and calibrationToSave. Most
 * cases start from worked(), and the expected strings are traced from its numbers.
 */
#include "calibration/CalibrationForm.h"

#include <gtest/gtest.h>

using namespace calibration;

namespace {

constexpr auto kMm = LengthUnit::Millimetres;
constexpr auto kIn = LengthUnit::Inches;

// The worked display: 597.7 x 336.2 mm as the system reports, 2560 pixels
// wide (1280 x 720 points at 2x), no calibration stored.
CalibrationDisplay worked() {
  return CalibrationDisplay{.name = "DELL U2719D",
                            .vendorNumber = 0x10ac,
                            .modelNumber = 0xa0c2,
                            .pointSize = {1280, 720},
                            .backingScaleFactor = 2,
                            .pixelSize = {2560, 1440},
                            .systemPhysicalSizeInmm = {597.7, 336.2},
                            .customPhysicalSizeInmm = {}};
}

// The stored custom size of 600 x 340 mm takes the place of the system size in the fields, so
// typing only one side keeps 340 or 600 as the other side.
CalibrationDisplay calibrated() {
  CalibrationDisplay display = worked();
  display.customPhysicalSizeInmm = {600, 340};
  return display;
}

}  // namespace

TEST(calibration_form, texts_of_the_worked_display_in_both_units) {
  // Traced for millimetres: the diagonal is sqrt(597.7² + 336.2²) ≈ 685.76, shown as 685.8mm. The
  // density is 2560 px / (597.7 / 25.4 in) ≈ 108.79, shown as 109. In inches the fields show three
  // decimals (597.7 / 25.4 = 23.531), while the system line shows two.
  const struct {
    LengthUnit unit;
    const char *system, *width, *height, *diagonal, *dpi;
  } cases[] = {
      {kMm, "685.8mm 597.7mm x 336.2mm @ 109 dpi", "597.7", "336.2", "685.8mm", "109 dpi"},
      {kIn, "27\" 23.53\" x 13.24\" @ 109 dpi", "23.531", "13.236", "27\"", "109 dpi"},
  };
  for (const auto& c : cases) {
    const CalibrationForm form(worked(), c.unit);
    EXPECT_EQ(form.systemLine(), c.system);
    EXPECT_EQ(form.text(PanelSide::Width), c.width);
    EXPECT_EQ(form.text(PanelSide::Height), c.height);
    EXPECT_EQ(form.calculatedDiagonalText(), c.diagonal);
    EXPECT_EQ(form.calculatedDPIText(), c.dpi);
    // The id text is the vendor and model numbers in lowercase hex, joined by a dash.
    EXPECT_EQ(form.calibrationIDText(), "10ac-a0c2");
    EXPECT_FALSE(form.calibrationToSave()) << "Save without an edit stores nothing";
  }
}

// The system line and the calculated label describe the same panel until the
// user types another: the same density, rounded to the nearest dot per inch,
// also where its fraction is far past a half (127.97 read as 127 beside 128).
TEST(calibration_form, an_uncalibrated_panel_shows_one_density_in_the_system_line_and_the_label) {
  const struct {
    double pixels, millimetres;
    const char* dpi;
  } cases[] = {
      {2560, 597.7, "109"},   // 108.79
      {3000, 595.45, "128"},  // 127.97
      {1920, 508, "96"},      // 96 exactly
      {1920, 509, "96"},      // 95.81
      {3840, 1524, "64"},     // 64 exactly
  };
  for (const auto& c : cases) {
    CalibrationDisplay display = worked();
    display.pixelSize = {c.pixels, 1440};
    display.systemPhysicalSizeInmm = {c.millimetres, 336.2};
    const CalibrationForm form(display, kMm);
    const std::string system = form.systemLine();
    // Takes the text after the last " @ ", which is the density the system line ends with.
    EXPECT_EQ(system.substr(system.rfind(" @ ") + 3), std::string(c.dpi) + " dpi") << c.millimetres;
    EXPECT_EQ(form.calculatedDPIText(), std::string(c.dpi) + " dpi") << c.millimetres;
  }
}

TEST(calibration_form, the_points_line_shows_the_scale_only_when_it_is_not_one) {
  const struct {
    base::DoubleSize points;
    double scale;
    const char* text;
  } cases[] = {
      {{1280, 720}, 2, "UI Dimensions: 1,280 x 720 @2x"},
      {{2560, 1440}, 1, "UI Dimensions: 2,560 x 1,440"},
      {{1512, 982}, 1.5, "UI Dimensions: 1,512 x 982 @1.5x"},
  };
  for (const auto& c : cases) {
    CalibrationDisplay display = worked();
    display.pointSize = c.points;
    display.backingScaleFactor = c.scale;
    EXPECT_EQ(CalibrationForm(display, kMm).uiDimensionsText(), c.text);
  }
}

// Each case replays its steps on a form opened in millimetres. After the last step, saveAction and
// calibrationToSave must agree: nullopt stores nothing, an empty DoubleSize clears the
// calibration, and a size gets stored.
TEST(calibration_form, save_follows_the_last_of_typing_and_reset) {
  struct Step {
    enum { TypeWidth, TypeHeight, Reset, Inches } what;
    const char* text = "";
  };
  const struct {
    const char* name;
    CalibrationDisplay display;
    std::vector<Step> steps;
    saveActionValues action;
    // The side that was not typed comes from the stored calibration when there is one, and from
    // the system size otherwise. For example, "reset then typing" pairs the typed 330 with the
    // system width 597.7, not the calibrated 600.
    std::optional<base::DoubleSize> saved;
  } cases[] = {
      {"nothing", worked(), {}, saveActionValues::noPendingSave, std::nullopt},
      {"width only, uncalibrated", worked(), {{Step::TypeWidth, "600"}}, saveActionValues::saveEnteredSize,
       base::DoubleSize{600, 336.2}},
      {"width only, calibrated", calibrated(), {{Step::TypeWidth, "610"}}, saveActionValues::saveEnteredSize,
       base::DoubleSize{610, 340}},
      {"reset", calibrated(), {{Step::Reset}}, saveActionValues::clearCalibration, base::DoubleSize{}},
      {"reset then typing", calibrated(), {{Step::Reset}, {Step::TypeHeight, "330"}},
       saveActionValues::saveEnteredSize, base::DoubleSize{597.7, 330}},
      {"typing then reset", worked(), {{Step::TypeHeight, "330"}, {Step::Reset}}, saveActionValues::clearCalibration,
       base::DoubleSize{}},
      {"unit change is no edit", worked(), {{Step::Inches}}, saveActionValues::noPendingSave, std::nullopt},
      {"typed then unit change", worked(), {{Step::TypeWidth, "600"}, {Step::Inches}},
       saveActionValues::saveEnteredSize, base::DoubleSize{600, 336.2}},
      {"typed in inches", worked(), {{Step::Inches}, {Step::TypeWidth, "24"}}, saveActionValues::saveEnteredSize,
       base::DoubleSize{609.6, 336.2}},
  };
  for (const auto& c : cases) {
    CalibrationForm form(c.display, kMm);
    for (const Step& step : c.steps) {
      switch (step.what) {
        // ASSERT rather than EXPECT, because a refused text would leave the step without effect
        // and make the case's later expectations meaningless.
        case Step::TypeWidth: ASSERT_TRUE(form.typed(PanelSide::Width, step.text)); break;
        case Step::TypeHeight: ASSERT_TRUE(form.typed(PanelSide::Height, step.text)); break;
        case Step::Reset: form.reset(); break;
        case Step::Inches: form.setUnit(kIn); break;
      }
    }
    EXPECT_EQ(form.saveAction(), c.action) << c.name;
    const auto saved = form.calibrationToSave();
    ASSERT_EQ(saved.has_value(), c.saved.has_value()) << c.name;
    if (saved) {
      EXPECT_DOUBLE_EQ(saved->width, c.saved->width) << c.name;
      EXPECT_DOUBLE_EQ(saved->height, c.saved->height) << c.name;
    }
  }
}

TEST(calibration_form, a_calibrated_display_opens_with_its_calibration_and_unit_changes_lose_nothing) {
  CalibrationForm form(calibrated(), kMm);
  EXPECT_EQ(form.text(PanelSide::Width), "600");
  form.setUnit(kIn);
  // 600 / 25.4 = 23.6220, shown with three decimals.
  EXPECT_EQ(form.text(PanelSide::Width), "23.622");
  form.setUnit(kMm);
  // Back in millimetres the field reads 600 again, not the 599.999 that re-parsing "23.622" would
  // give. The form keeps the length in millimetres and only rewrites the text.
  EXPECT_EQ(form.text(PanelSide::Width), "600");
  EXPECT_EQ(form.panelSize(), (base::DoubleSize{600, 340}));
}

TEST(calibration_form, a_width_of_zero_has_an_unknown_density_and_refused_lengths_hold_save_back) {
  CalibrationDisplay unreported = worked();
  unreported.systemPhysicalSizeInmm = {};
  CalibrationForm opened(unreported, kMm);
  // With no reported size, the density has no divisor. Both the system line and the calculated
  // label show it as unknown rather than as a number.
  EXPECT_EQ(opened.systemLine(), "0mm 0mm x 0mm @ unknown dpi");
  EXPECT_EQ(opened.calculatedDPIText(), "unknown");
  EXPECT_TRUE(opened.canSave()) << "nothing typed yet: Save stores nothing";
  ASSERT_TRUE(opened.typed(PanelSide::Width, "600"));
  // Typing the width stores a pending size whose height is still the unreported 0. That height
  // falls below the 18 mm minimum, so Save is held back until a real height is typed.
  EXPECT_EQ(opened.problem(PanelSide::Height), "Below 18 mm: too dense") << "the side left at 0 is no panel side";
  EXPECT_FALSE(opened.canSave());
  ASSERT_TRUE(opened.typed(PanelSide::Height, "340"));
  EXPECT_TRUE(opened.canSave());
  EXPECT_EQ(opened.calibrationToSave(), (base::DoubleSize{600, 340}));

  CalibrationForm form(worked(), kMm);
  // The list covers a negative number, zero, empty text, a value below the density floor, a value
  // above the 10000 mm cap and non-numeric text. After each one, the height keeps the last
  // accepted length of 336.2.
  for (const char* bad : {"-600", "0", "", "1e-300", "286300", "six hundred"}) {
    EXPECT_FALSE(form.typed(PanelSide::Height, bad)) << bad;
    EXPECT_FALSE(form.canSave()) << bad;
    EXPECT_EQ(form.panelSize().height, 336.2) << bad;
  }
  // Only the last refused text, "six hundred", is left in the field, so its reason is the one
  // reported.
  EXPECT_EQ(form.field(PanelSide::Height).problem(), "Not a number");
  form.reset();
  EXPECT_TRUE(form.canSave());
}

// 10 x 10 mm are plausible lengths, but not across 1280 x 720 points: such a
// calibration would draw the notch metres wide.
TEST(calibration_form, a_panel_that_gives_the_display_no_real_density_is_refused_with_the_reason) {
  // The limits follow from the 1280 x 720 point display at 40 points per mm at most. That gives
  // 1280 / 40 = 32 mm for the width and 720 / 40 = 18 mm for the height, which is 0.709 in. At the
  // other end, 0.1 points per mm gives 720 / 0.1 = 7200 mm for the height. For the width, the
  // absolute 10000 mm cap comes before its 12800 mm density limit, so its reason names no density.
  const struct {
    PanelSide side;
    const char* text;
    LengthUnit unit;
    const char* problem;  // "" when taken
  } cases[] = {
      {PanelSide::Width, "10", kMm, "Below 32 mm: too dense"},
      {PanelSide::Width, "32", kMm, ""},
      {PanelSide::Height, "17.9", kMm, "Below 18 mm: too dense"},
      {PanelSide::Height, "0.5", kIn, "Below 0.709 in: too dense"},
      {PanelSide::Height, "7300", kMm, "Above 7200 mm: too sparse"},
      {PanelSide::Width, "10001", kMm, "Above 10000 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CalibrationForm form(worked(), c.unit);
    EXPECT_EQ(form.typed(c.side, c.text), *c.problem == '\0');
    EXPECT_EQ(form.problem(c.side), c.problem);
    EXPECT_EQ(form.canSave(), *c.problem == '\0');
  }
}

// Typed one key at a time, as the sheet sees it: "1e308" passes through
// "1e3", a length the field takes, but the texts worked out from the panel
// never show what refused text stands for.
TEST(calibration_form, the_diagonal_and_density_never_show_a_value_of_refused_text) {
  CalibrationForm form(worked(), kMm);
  const std::string openedDiagonal = form.calculatedDiagonalText(), openedDPI = form.calculatedDPIText();
  // "1" is below 32 mm, "1e" is not a number, "1e3" (1000 mm) is within range, and "1e30" and
  // "1e308" are refused. The test expects the diagonal, density and panel width to be the opening
  // ones once the final text is refused.
  for (const char* text : {"1", "1e", "1e3", "1e30", "1e308"}) form.typed(PanelSide::Width, text);
  EXPECT_FALSE(form.canSave());
  EXPECT_EQ(form.calculatedDiagonalText(), openedDiagonal);
  EXPECT_EQ(form.calculatedDPIText(), openedDPI);
  EXPECT_EQ(form.panelSize().width, 597.7);
}
