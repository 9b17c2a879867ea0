/*
 * Checks the preference window's text formatting: lengths in millimetres or inches, with or
 * without a unit suffix, megapixel counts, screen diagonals, densities, grouped pixel counts and
 * the localizable lock caption. Each table row is passed through the formatter and compared with
 * its exact expected text.
 */
#include "preferences/TemplateTexts.h"

#include "kit/LocalizedText.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace preferences;

namespace {

// One row of the length table: the input in millimetres, the unit and suffix choice, and the exact
// text expected.
struct LengthCase {
  double millimetres;
  LengthUnit unit;
  UnitSuffix suffix;
  const char* expected;
};

}  // namespace

TEST(template_texts, lengths_in_both_units) {
  constexpr auto mm = LengthUnit::Millimetres;
  constexpr auto in = LengthUnit::Inches;
  constexpr auto with = UnitSuffix::With;
  constexpr auto bare = UnitSuffix::Without;
  const LengthCase cases[] = {
      {346.7, mm, with, "346.7mm"},
      {300, mm, with, "300mm"},
      {224.1, mm, bare, "224.1"},
      {346.7, in, with, "13.65\""},
      {224.1, in, with, "8.823\""},
      {303.6, in, with, "11.953\""},
      {197.2, in, with, "7.764\""},
      {295.1, in, with, "11.618\""},
      {184.4, in, with, "7.26\""},
      {254, in, with, "10\""},
      {254, in, bare, "10"},
      {0, in, bare, "0"},
      {0, mm, with, "0mm"},
      {0.0004, mm, bare, "0"},  // rounds to a whole number, which drops its ".0"
  };
  for (const LengthCase& c : cases) {
    // Streaming the millimetres names the failing row, since several rows share the same expected
    // text shape.
    EXPECT_EQ(formatMMAsLocal(c.millimetres, c.suffix, c.unit), c.expected) << c.millimetres;
  }
}

TEST(template_texts, megapixels_to_a_tenth_without_a_whole_numbers_point) {
  // 3456 × 2234 = 7,720,704 pixels, which shows to a tenth as 7.7.
  EXPECT_EQ(megaPixel(3456, 2234), "7.7 megapixels");
  EXPECT_EQ(megaPixel(3024, 1964), "5.9 megapixels");
  EXPECT_EQ(megaPixel(2560, 1600), "4.1 megapixels");
  EXPECT_EQ(megaPixel(5120, 2880), "14.7 megapixels");
  // 3,000,000 pixels is a whole number of millions, so it shows as "3", not "3.0".
  EXPECT_EQ(megaPixel(2000, 1500), "3 megapixels");
  EXPECT_EQ(megaPixel(0, 0), "0 megapixels");
  // A product beyond 32 bits stays exact.
  EXPECT_EQ(megaPixel(100000, 100000), "10000 megapixels");
}

TEST(template_texts, diagonal_in_inches_and_the_twenty_seven_inch_rule) {
  struct Case {
    double inches;
    const char* expected;
  } cases[] = {
      {26.97, "27"}, {26.917, "27"}, {26.8, "26.8"}, {27.1, "27.1"},
      {24.0, "24"}, {0, "0"}, {15.6, "15.6"}, {10.04, "10"},
  };
  // The table is in inches but diagonalText takes millimetres, so each value is scaled by 25.4.
  // The two values just under 27 read "27", while 26.8 keeps its tenth.
  for (const Case& c : cases) EXPECT_EQ(diagonalText(c.inches * 25.4), c.expected) << c.inches;
  // The worked display of 597 mm by 336 mm.
  EXPECT_EQ(diagonalText(685.06), "27");
}

TEST(template_texts, densities_and_pixel_counts) {
  EXPECT_EQ(dpiText(217.8), "218");
  EXPECT_EQ(dpiText(96), "96");
  // A density that is not finite reads "unknown" rather than a number.
  EXPECT_EQ(dpiText(std::numeric_limits<double>::infinity()), "unknown");
  EXPECT_EQ(dpiText(std::numeric_limits<double>::quiet_NaN()), "unknown");
  EXPECT_EQ(pixelCountText(5120), "5,120");
  EXPECT_EQ(pixelCountText(1234567), "1,234,567");
  EXPECT_EQ(pixelCountText(800), "800");
  EXPECT_EQ(pixelCountText(1439.6), "1,439");  // the fraction is dropped, not rounded
}

TEST(template_texts, the_lock_caption_is_localizable_with_an_english_default) {
  // Clears any text source left by another test, so the English default is what is checked.
  Pelkit::setLocalizedTextSource(nullptr);
  EXPECT_EQ(kLockHeightToMenubar(), "Lock height to Menubar");
  Pelkit::setLocalizedTextSource([](std::string_view key, std::string_view language) -> std::optional<std::string> {
    if (key == "preferencesWindow.kLockHeightToMenubar" && language == "fr") return "Hauteur de la barre des menus";
    return std::nullopt;
  });
  EXPECT_EQ(kLockHeightToMenubar("fr"), "Hauteur de la barre des menus");
  // A language the source does not answer falls back to the English default.
  EXPECT_EQ(kLockHeightToMenubar("de"), "Lock height to Menubar");
  // Clears the source again so that later tests start without this one.
  Pelkit::setLocalizedTextSource(nullptr);
}
