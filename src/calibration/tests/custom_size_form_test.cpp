/*
 * Unit tests for CustomSizeForm, the model behind the custom size editor. A form is built from
 * stored CustomSizeSettings and a unit. Tests type into its three fields, switch units or reset
 * the notch, then read field texts, the millimetres handed to the notch window through
 * forNotchWindow, and the settings written by settingsToStore. The tests pin down the rule that a
 * stored or typed default notch size travels as 0 to the notch but is written out as 35 x 5 mm.
 */
#include "calibration/CustomSizeForm.h"

#include <gtest/gtest.h>

using namespace calibration;

namespace {

constexpr auto mm = LengthUnit::Millimetres;
constexpr auto in = LengthUnit::Inches;

// The notch width and height of 0 stand for the defaults, which the form shows as 35 and 5 mm.
CustomSizeSettings stored346() {
  return CustomSizeSettings{.customScreenWidthInMM = 346.7,
                            .simulatedScreenWidthInMM = 300,
                            .notchWidthInMM = 0,
                            .notchHeightInMM = 0,
                            .notchColor = crv::Color::rgb(200, 30, 40),
                            .cameraHidden = true,
                            .lockToMenuBarHeight = false};
}

CustomSizeSettings okUntouched(const CustomSizeForm& form, const CustomSizeSettings& stored) {
  // Passes the stored colour and lock flag unchanged and the camera flag negated, so
  // settingsToStore gets back exactly what was stored, as OK on an untouched editor would.
  return form.settingsToStore(stored.notchColor, !stored.cameraHidden, stored.lockToMenuBarHeight);
}

}  // namespace

TEST(custom_size_form, opening_shows_the_stored_lengths_in_the_unit_a_stored_zero_as_the_default) {
  const struct {
    LengthUnit unit;
    const char *screen, *width, *height, *label;
  } cases[] = {
      {mm, "346.7", "35", "5", "mm"},
      {in, "13.65", "1.378", "0.197", "in"},
  };
  for (const auto& c : cases) {
    const CustomSizeForm form(stored346(), c.unit);
    EXPECT_EQ(form.text(SizeField::ScreenWidth), c.screen);
    EXPECT_EQ(form.text(SizeField::NotchWidth), c.width);
    EXPECT_EQ(form.text(SizeField::NotchHeight), c.height);
    EXPECT_EQ(unitLabel(form.unit()), c.label);
    EXPECT_EQ(form.previous().notchWidthInMM, 35);
    EXPECT_EQ(form.previous().notchHeightInMM, 5);
    EXPECT_EQ(form.previous().simulatedScreenWidthInMM, 300);
  }
  EXPECT_EQ(CustomSizeForm(CustomSizeSettings{}, in).text(SizeField::ScreenWidth), "0");
}

TEST(custom_size_form, ok_pressed_ten_times_in_inches_without_an_edit_changes_no_stored_value) {
  CustomSizeSettings stored{.customScreenWidthInMM = 346.7,
                            .simulatedScreenWidthInMM = 346.7,
                            .notchWidthInMM = 35,
                            .notchHeightInMM = 5,
                            .notchColor = crv::Color::rgb(1, 2, 3, 4),
                            .cameraHidden = false,
                            .lockToMenuBarHeight = true};
  const CustomSizeSettings first = stored;
  // Each pass reopens the form in inches from what the last pass stored. Any re-parsing of "13.65"
  // (346.71 mm) would drift the stored value, so equality after ten passes shows that the stored
  // millimetres are written back.
  for (int ok = 0; ok < 10; ++ok) {
    const CustomSizeForm form(stored, in);
    stored = okUntouched(form, stored);
  }
  EXPECT_EQ(stored, first);

  // A stored default (0) is written as the default's own length, once.
  const CustomSizeForm form(stored346(), in);
  const CustomSizeSettings written = okUntouched(form, stored346());
  EXPECT_EQ(written.notchWidthInMM, 35);
  EXPECT_EQ(written.notchHeightInMM, 5);
  EXPECT_EQ(written.customScreenWidthInMM, 346.7);
  EXPECT_EQ(written.simulatedScreenWidthInMM, 346.7) << "OK applies the custom width as the simulated one";
}

TEST(custom_size_form, switching_units_rewrites_the_fields_and_changes_no_length) {
  CustomSizeForm form(stored346(), mm);
  form.setUnit(in);
  EXPECT_EQ(form.text(SizeField::ScreenWidth), "13.65");
  form.setUnit(mm);
  EXPECT_EQ(form.text(SizeField::ScreenWidth), "346.7") << "not 346.71 through the inch text";
  EXPECT_EQ(form.field(SizeField::ScreenWidth).millimetres(), 346.7);
}

TEST(custom_size_form, typed_lengths_are_converted_from_the_unit_and_the_default_size_goes_to_the_notch_as_zero) {
  CustomSizeForm form(stored346(), mm);
  ASSERT_TRUE(form.typed(SizeField::NotchWidth, "35.5"));
  EXPECT_EQ(form.forNotchWindow(SizeField::NotchWidth), 35.5);
  ASSERT_TRUE(form.typed(SizeField::NotchWidth, "35"));
  // Typing the default width sends 0 to the notch window, the same value a stored default holds.
  EXPECT_EQ(form.forNotchWindow(SizeField::NotchWidth), 0) << "35 mm is the notch's default";
  EXPECT_EQ(form.forNotchWindow(SizeField::NotchHeight), 0);

  form.setUnit(in);
  ASSERT_TRUE(form.typed(SizeField::ScreenWidth, "10"));
  // 10 in × 25.4 = 254 mm; the conversion happens as the text is typed.
  EXPECT_EQ(form.forNotchWindow(SizeField::ScreenWidth), 254);
  ASSERT_TRUE(form.typed(SizeField::NotchHeight, "0.25"));
  EXPECT_DOUBLE_EQ(form.forNotchWindow(SizeField::NotchHeight), 6.35);
  EXPECT_EQ(form.settingsToStore(crv::kBlack, true, false).notchHeightInMM, 6.35);
}

TEST(custom_size_form, reset_gives_the_default_notch_exactly_in_either_unit) {
  for (const LengthUnit unit : {mm, in}) {
    CustomSizeForm form(stored346(), unit);
    ASSERT_TRUE(form.typed(SizeField::NotchWidth, "2"));
    ASSERT_TRUE(form.typed(SizeField::ScreenWidth, "300"));
    // Reset restores only the notch's two fields. The screen width typed before it, 300 in the
    // current unit, is still what gets written.
    form.resetNotchSize();
    EXPECT_EQ(form.forNotchWindow(SizeField::NotchWidth), 0);
    EXPECT_EQ(form.forNotchWindow(SizeField::NotchHeight), 0);
    const CustomSizeSettings written = form.settingsToStore(crv::kBlack, true, false);
    EXPECT_EQ(written.notchWidthInMM, 35) << "not 35.052 through a two-decimal inch text";
    EXPECT_EQ(written.notchHeightInMM, 5);
    EXPECT_EQ(written.customScreenWidthInMM, toMillimetres(300, unit)) << "Reset leaves the screen width";
  }
}

TEST(custom_size_form, a_refused_field_keeps_its_length_and_holds_ok_back_until_it_is_mended) {
  CustomSizeForm form(stored346(), mm);
  EXPECT_TRUE(form.acceptable());
  for (const char* bad : {"-4", "four"}) {
    EXPECT_FALSE(form.typed(SizeField::NotchWidth, bad)) << bad;
    EXPECT_FALSE(form.acceptable()) << bad;
    // A refused text does not reach the notch, which keeps the 0 (default) it opened with.
    EXPECT_EQ(form.forNotchWindow(SizeField::NotchWidth), 0) << "the notch keeps its last good width";
  }
  EXPECT_EQ(form.field(SizeField::NotchWidth).problem(), "Not a number");
  EXPECT_TRUE(form.typed(SizeField::NotchWidth, "40"));
  EXPECT_TRUE(form.acceptable());

  EXPECT_FALSE(form.typed(SizeField::ScreenWidth, "x"));
  // The refused "x" is replaced by the inch text of the length the field still holds, 13.65, which
  // clears the refusal.
  form.setUnit(in);
  EXPECT_TRUE(form.acceptable()) << "a unit change writes the field again from the length it holds";
  EXPECT_EQ(form.text(SizeField::ScreenWidth), "13.65");
}
