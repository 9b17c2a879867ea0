/*
 * Checks the bridge's pure rules without a running application: image fitting, label alignment and
 * font sizes, inverted label colours with the dark threshold, and the text helpers.
 */
#include "bridge/ImageFitting.h"

#include "base/Text.h"
#include "bridge/LabelStyle.h"
#include "bridge/TextUtilities.h"
#include "bridge/ThemeColorRules.h"

#include <gtest/gtest.h>

using AppKit::FittedImage;
using AppKit::fitImage;

TEST(bridge_image_fitting, fits_the_whole_source_centred) {
  // The expected fields are box width, box height, x, y, width and height. A 32 x 16 source in a
  // 16 box scales by 0.5 to 16 x 8, centred at y (16 - 8) / 2 = 4; a 100 x 50 source in a 20 x 16
  // box scales by 0.2 to 20 x 10 at y 3.
  struct Case {
    double sourceWidth, sourceHeight, boxWidth, boxHeight;
    FittedImage expected;
  } cases[] = {
      {32, 16, 16, 16, {16, 16, 0, 4, 16, 8}},
      {8, 8, 16, 16, {16, 16, 0, 0, 16, 16}},  // scaled up
      {10, 40, 0, 0, {16, 16, 6, 0, 4, 16}},   // box edges of 0 become 16
      {100, 50, 20, 0, {20, 16, 0, 3, 20, 10}},
  };
  for (const Case& c : cases) {
    auto fitted = fitImage(c.sourceWidth, c.sourceHeight, c.boxWidth, c.boxHeight, 16);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(*fitted, c.expected) << c.sourceWidth << 'x' << c.sourceHeight;
  }
  // A zero source edge gives no result, and so does a zero box together with a zero default.
  EXPECT_FALSE(fitImage(0, 10, 16, 16, 16));
  EXPECT_FALSE(fitImage(10, 0, 16, 16, 16));
  EXPECT_FALSE(fitImage(10, 10, 0, 0, 0));
}

TEST(bridge_label_style, maps_label_alignment_to_paragraph_alignment) {
  // Left (1) gives no paragraph alignment; 2 stays 2, 3 becomes 1, and both 0 and 4 become 4.
  EXPECT_FALSE(AppKit::nativeParagraphAlignment(1));
  EXPECT_EQ(AppKit::nativeParagraphAlignment(2), 2);
  EXPECT_EQ(AppKit::nativeParagraphAlignment(3), 1);
  EXPECT_EQ(AppKit::nativeParagraphAlignment(0), 4);
  EXPECT_EQ(AppKit::nativeParagraphAlignment(4), 4);
}

TEST(bridge_label_style, chooses_system_font_sizes) {
  EXPECT_TRUE(AppKit::isSystemFontName("system"));
  EXPECT_TRUE(AppKit::isSystemFontName("SMALLSYSTEM"));
  EXPECT_FALSE(AppKit::isSystemFontName("Helvetica"));
  // Only a zero size with a small-system name takes the given default; an explicit size, or the
  // plain System name, is kept.
  EXPECT_EQ(AppKit::systemFontSizeForLabel("SmallSystem", 0, 11), 11);
  EXPECT_EQ(AppKit::systemFontSizeForLabel("System", 0, 11), 0);
  EXPECT_EQ(AppKit::systemFontSizeForLabel("smallsystem", 13, 11), 13);
}

TEST(bridge_theme_color_rules, inverted_label_colour_has_no_zero_channel) {
  using macOSThemeColors::Channels;
  EXPECT_EQ(macOSThemeColors::invertedLabelChannels({0, 0, 0}), (Channels{255, 255, 255}));
  EXPECT_EQ(macOSThemeColors::invertedLabelChannels({255, 255, 255}), (Channels{1, 1, 1}));
  EXPECT_EQ(macOSThemeColors::invertedLabelChannels({10, 254, 128}), (Channels{245, 1, 127}));
  EXPECT_FALSE(macOSThemeColors::isDarkForTextRed(50));
  EXPECT_TRUE(macOSThemeColors::isDarkForTextRed(51));
}

TEST(bridge_text_utilities, trims_compares_and_removes_ignoring_case) {
  constexpr auto kFree = base::CaseSensitivity::Insensitive;
  EXPECT_EQ(base::trimWhitespace("  a b \n"), "a b");
  EXPECT_EQ(base::trimWhitespace(" \t "), "");
  EXPECT_EQ(base::replaceFirst("NSImageNameCaution", "ImageName", "", kFree), "NSCaution");
  EXPECT_EQ(base::replaceFirst("nsimagenameX imagename", "ImageName", "", kFree), "nsX imagename");
  EXPECT_EQ(base::replaceFirst("Caution", "ImageName", "", kFree), "Caution");
  // Each non-ASCII character becomes one question mark, whatever its byte count.
  EXPECT_EQ(bridge::toAscii("caf\xC3\xA9 \xE2\x89\xA5 ok"), "caf? ? ok");
}
