// GNUstep's own settings that would stop the launch take only plausible
// values; any other setting is not looked at.
#include "macos/GNUstepSettingChecks.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using macos::NativeSettingValue;
using Kind = NativeSettingValue::Kind;

// Each helper builds a value of one kind; fields it does not name keep their default member
// initializers, so the failure message on a row shows only the field that was set.
NativeSettingValue number(double n) { return {.kind = Kind::Number, .number = n}; }
NativeSettingValue text(std::string t) { return {.kind = Kind::Text, .text = std::move(t)}; }
// A dictionary whose flag tells whether all its entries are texts; NSUserKeyEquivalents is taken
// only when the flag is true.
NativeSettingValue table(bool onlyTexts) { return {.kind = Kind::Dictionary, .onlyTextEntries = onlyTexts}; }
// A value of Kind::Other, which the table expects to be refused for every checked key.
const NativeSettingValue kList{.kind = Kind::Other};

TEST(gnustep_setting_checks, values_that_would_stop_the_launch_are_refused_and_plausible_ones_taken) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Each row gives a key, a value and whether implausibleGNUstepSetting should succeed; the rows
  // probe both ends of each range, as 1e-38 refused, 1e-37 and 1 taken, and 1.01 refused for
  // NSWindowResizeTime.
  const struct {
    const char* key;
    NativeSettingValue value;
    bool plausible;
  } cases[] = {
      {"NSWindowResizeTime", number(0.2), true},
      {"NSWindowResizeTime", text("0.05"), true},
      {"NSWindowResizeTime", text(" 1 "), true},
      {"NSWindowResizeTime", number(1), true},
      {"NSWindowResizeTime", number(-1), false},
      {"NSWindowResizeTime", text("-1"), false},
      {"NSWindowResizeTime", number(0), false},
      // GNUstep keeps the time as a float, where these come to 0.
      {"NSWindowResizeTime", number(1e-50), false},
      {"NSWindowResizeTime", text("1e-300"), false},
      {"NSWindowResizeTime", number(1e-38), false},
      {"NSWindowResizeTime", number(1e-37), true},
      {"NSWindowResizeTime", number(1e-10), true},
      {"NSWindowResizeTime", number(1.01), false},
      {"NSWindowResizeTime", text("1e308"), false},
      {"NSWindowResizeTime", number(1e308), false},
      {"NSWindowResizeTime", text("nan"), false},
      {"NSWindowResizeTime", number(kNaN), false},
      {"NSWindowResizeTime", number(kInfinity), false},
      {"NSWindowResizeTime", text("abc"), false},
      {"NSWindowResizeTime", text("0.2s"), false},
      {"NSWindowResizeTime", text(""), false},
      {"NSWindowResizeTime", kList, false},
      {"NSWindowResizeTime", table(true), false},
      {"GSScaleFactor", number(1), true},
      {"GSScaleFactor", text("1.0"), true},
      // A text is a number as the program writes one, not as C reads one.
      {"GSScaleFactor", text("0x1"), false},
      {"NSWindowResizeTime", text("0x.1p0"), false},
      {"GSScaleFactor", number(2), false},
      {"GSScaleFactor", number(0), false},
      {"GSScaleFactor", text("-1"), false},
      {"GSScaleFactor", number(kNaN), false},
      {"GSScaleFactor", text("1e308"), false},
      {"GSScaleFactor", kList, false},
      {"NSUserKeyEquivalents", table(true), true},
      {"NSUserKeyEquivalents", table(false), false},
      {"NSUserKeyEquivalents", text("-1"), false},
      {"NSUserKeyEquivalents", number(0), false},
      {"NSUserKeyEquivalents", kList, false},
      // Not looked at: the program's own settings and GNUstep's others.
      {"fakeNotch.widthInMM", number(-1), true},
      {"NSMenuFont", text("nan"), true},
      // A font size a user can want; GNUstep could not lay out glyphs at
      // 70000 points, and raised as the menu bar was installed.
      {"NSFontSize", number(12), true},
      {"NSFontSize", text("13.5"), true},
      {"NSMenuFontSize", number(1), true},
      {"NSMenuFontSize", number(200), true},
      {"NSMenuFontSize", number(200.5), false},
      {"NSMenuFontSize", number(100000), false},
      {"NSFontSize", text("70000"), false},
      {"NSFontSize", number(50000), false},
      {"NSUserFontSize", number(0.5), false},
      {"NSLabelFontSize", number(0), false},
      {"NSSmallFontSize", text("-12"), false},
      {"NSMiniFontSize", number(kNaN), false},
      {"NSToolTipsFontSize", number(kInfinity), false},
      {"NSTitleBarFontSize", text("12pt"), false},
      {"NSMenuBarFontSize", kList, false},
  };
  // Every row is checked with EXPECT rather than ASSERT, so one failing row does not hide the rows
  // after it.
  for (const auto& c : cases) {
    // Despite the function's name, ok() means the value is plausible, and a refusal carries an
    // error text.
    const base::Result<void> plausible = macos::implausibleGNUstepSetting(c.key, c.value);
    // Both number and text are printed because only one of them is meaningful for a given kind.
    EXPECT_EQ(plausible.ok(), c.plausible) << c.key << " " << c.value.number << " \"" << c.value.text << "\"";
  }
  // The refusal names the accepted range, whose bounds are the 1e-37 and 1 the rows above take.
  const base::Result<void> refused = macos::implausibleGNUstepSetting("NSWindowResizeTime", number(-1));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "a number of seconds from 1e-37 to 1");
  // Font sizes are refused with their own range text, matching the rows that take 1 and 200 and
  // refuse 200.5.
  EXPECT_EQ(macos::implausibleGNUstepSetting("NSMenuFontSize", number(1e5)).error().text(),
            "a number of points from 1 to 200");
  // isCheckedGNUstepSetting answers whether a key is one that implausibleGNUstepSetting looks at.
  EXPECT_TRUE(macos::isCheckedGNUstepSetting("GSScaleFactor"));
  // Every size of GNUstep's standard fonts, each font's name with "Size".
  for (const char* font : {"NSFont", "NSBoldFont", "NSUserFont", "NSUserFixedPitchFont", "NSTitleBarFont",
                           "NSMenuFont", "NSMenuBarFont", "NSMessageFont", "NSPaletteFont", "NSToolTipsFont",
                           "NSControlContentFont", "NSLabelFont", "NSSmallFont", "NSMiniFont"}) {
    // The font is streamed so that a failure names the font whose size key went unchecked.
    EXPECT_TRUE(macos::isCheckedGNUstepSetting(std::string(font) + "Size")) << font;
  }
  // The program's own key is not checked, which is why its -1 was taken in the table.
  EXPECT_FALSE(macos::isCheckedGNUstepSetting("fakeNotch.widthInMM"));
}

}  // namespace
