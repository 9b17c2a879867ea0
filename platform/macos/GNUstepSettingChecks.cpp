#include "macos/GNUstepSettingChecks.h"

#include "base/NumberFormat.h"

#include <cmath>

namespace macos {
namespace {

// A number, or a text that is one whole (as "defaults write" stores a number
// typed on the command line); none for anything else.
std::optional<double> numberOf(const NativeSettingValue& value) {
  if (value.kind == NativeSettingValue::Kind::Number) return value.number;
  if (value.kind == NativeSettingValue::Kind::Text) return base::numberIn(value.text);
  return std::nullopt;
}

bool numberWithin(const NativeSettingValue& value, double lowest, double highest, bool lowestIncluded) {
  const std::optional<double> number = numberOf(value);
  if (!number || !std::isfinite(*number)) return false;
  return (lowestIncluded ? *number >= lowest : *number > lowest) && *number <= highest;
}

struct Check {
  std::string_view key;
  bool (*plausible)(const NativeSettingValue&);
  std::string_view takes;
};

// GNUstep keeps the resize time as a float and takes a share of it for each
// move: a time below a float's normal range (about 1.2e-38) comes to 0 there,
// which it refuses as a slide's duration.
constexpr double kLeastResizeTime = 1e-37;

// A font size a user can want, in points: from the smallest text a screen can
// still draw to headline letters several centimetres high on any display.
// GNUstep takes any size and cannot lay out glyphs at tens of thousands of
// points: the menu bar's installation raises, and no window can draw text.
// 0, GNUstep's "the standard size", is what an absent size already gives.
constexpr double kLeastFontSize = 1;
constexpr double kLargestFontSize = 200;
bool plausibleFontSize(const NativeSettingValue& value) {
  return numberWithin(value, kLeastFontSize, kLargestFontSize, true);
}
constexpr std::string_view kFontSizeTakes = "a number of points from 1 to 200";

constexpr Check kChecks[] = {
    // The seconds an animated resize of a window takes per 150 points it
    // moves; GNUstep raises on one that is not above 0 (the notch's slide
    // at launch), and a long one leaves the notch sliding for minutes.
    {"NSWindowResizeTime", [](const NativeSettingValue& v) { return numberWithin(v, kLeastResizeTime, 1, true); },
     "a number of seconds from 1e-37 to 1"},
    // GNUstep's own scale of every window's contents: the program sizes
    // itself by each display's scale instead, and with any other factor its
    // menu bar and notch are drawn out of place (with 0, a negative, a huge
    // or a text, GNUstep crashes).
    {"GSScaleFactor", [](const NativeSettingValue& v) { return numberWithin(v, 1, 1, true); },
     "1 only: Skelby follows each display's own scale"},
    // Keys for menu items by their titles: GNUstep reads a text for each
    // title and raises on anything else, as every menu is made.
    {"NSUserKeyEquivalents",
     [](const NativeSettingValue& v) { return v.kind == NativeSettingValue::Kind::Dictionary && v.onlyTextEntries; },
     "a dictionary of texts: a key for each menu item's title"},
    // The sizes of GNUstep's standard fonts, read as the menus, the windows
    // and their controls are made: each font's name with "Size" after it,
    // and the small and mini sizes of controls.
    {"NSFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSBoldFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSUserFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSUserFixedPitchFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSTitleBarFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSMenuFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSMenuBarFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSMessageFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSPaletteFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSToolTipsFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSControlContentFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSLabelFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSSmallFontSize", plausibleFontSize, kFontSizeTakes},
    {"NSMiniFontSize", plausibleFontSize, kFontSizeTakes},
};

const Check* checkOf(std::string_view key) {
  for (const Check& check : kChecks) {
    if (check.key == key) return &check;
  }
  return nullptr;
}

}  // namespace

bool isCheckedGNUstepSetting(std::string_view key) { return checkOf(key) != nullptr; }

std::vector<std::string_view> checkedGNUstepSettings() {
  std::vector<std::string_view> names;
  for (const Check& check : kChecks) names.push_back(check.key);
  return names;
}

base::Result<void> implausibleGNUstepSetting(std::string_view key, const NativeSettingValue& value) {
  const Check* check = checkOf(key);
  if (check == nullptr || check->plausible(value)) return {};
  return base::Error(std::string(check->takes));
}

}  // namespace macos
