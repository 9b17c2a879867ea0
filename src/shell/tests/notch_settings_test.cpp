/*
 * Checks the pure helpers behind the notch window's settings and drawing: the collection-behaviour
 * mask built from three space options, the opening display chosen from a stored index, the drag
 * threshold, the body, bar and eraser rectangles, the camera rectangle, and the text form of the
 * stored colour.
 */
#include "NotchSettings.h"
#include "NotchShape.h"

#include <gtest/gtest.h>

using namespace shell;

TEST(notch_settings, collection_behavior_from_the_three_options) {
  // With no option set the mask is 273 = 1 + 16 + 256. showInOneSpace removes 1, hiddenInExpose
  // removes 16 and hiddenInFullScreen removes 256.
  EXPECT_EQ(notchCollectionBehavior({}), 273u);
  EXPECT_EQ(notchCollectionBehavior({.showInOneSpace = true}), 272u);
  EXPECT_EQ(notchCollectionBehavior({.hiddenInExpose = true}), 257u);
  EXPECT_EQ(notchCollectionBehavior({.hiddenInFullScreen = true}), 17u);
  EXPECT_EQ(notchCollectionBehavior({.showInOneSpace = true, .hiddenInExpose = true, .hiddenInFullScreen = true}), 0u);
}

TEST(notch_settings, opening_display_from_the_stored_index) {
  EXPECT_EQ(notchOpeningScreen(0, 2), 0);
  EXPECT_EQ(notchOpeningScreen(1, 2), 1);
  // Any index outside 0 to count − 1, whether too high or negative, opens on display 0.
  EXPECT_EQ(notchOpeningScreen(2, 2), 0);
  EXPECT_EQ(notchOpeningScreen(-1, 2), 0);
  EXPECT_EQ(notchOpeningScreen(1, 1), 0);
}

TEST(notch_settings, drag_starts_past_five_points_horizontally) {
  // The arguments are the current and pressed x. A distance of exactly 5 starts no drag, while 6
  // or 6.5 does, in either direction.
  EXPECT_FALSE(dragShouldStart(15, 10));
  EXPECT_TRUE(dragShouldStart(16, 10));
  EXPECT_TRUE(dragShouldStart(3.5, 10));
  EXPECT_FALSE(dragShouldStart(10, 10));
}

TEST(notch_shape, body_bar_and_shoulders) {
  const NotchShape shape = notchShape(100, 20, 2.2);
  // The body is inset by the indent on each side, 100 − 2 × 2.2 = 95.6 wide, and the bar covers
  // the top half.
  EXPECT_EQ(shape.body.rect, (base::DoubleRect{2.2, 0, 95.6, 20}));
  EXPECT_DOUBLE_EQ(shape.body.cornerWidth, 14);
  EXPECT_EQ(shape.bar, (base::DoubleRect{0, 0, 100, 10}));
  // Each eraser is centred on a body edge and is twice the indent wide: −2.2 to 2.2 and 97.8 to
  // 102.2.
  EXPECT_EQ(shape.leftEraser.rect, (base::DoubleRect{-2.2, 0, 4.4, 20}));
  EXPECT_EQ(shape.rightEraser.rect, (base::DoubleRect{97.8, 0, 4.4, 20}));
  // A corner is never larger than its rectangle.
  EXPECT_DOUBLE_EQ(shape.leftEraser.cornerWidth, 4.4);
  EXPECT_DOUBLE_EQ(shape.leftEraser.cornerHeight, 14);
}

TEST(notch_shape, low_notch_has_no_bar_and_centred_camera) {
  EXPECT_LE(notchShape(100, 8, 2).bar.height(), 0);
  // The camera is centred: (117 − 9.6) / 2 = 53.7.
  EXPECT_EQ(cameraRect(117, {9.6, 9.6}), (base::DoubleRect{53.7, 0, 9.6, 9.6}));
}

TEST(notch_settings, the_stored_colour_reads_back_as_written_and_an_unreadable_one_as_none) {
  for (const crv::Color color : {crv::kBlack, crv::Color::rgb(255, 0, 0), crv::Color::rgb(18, 52, 86, 120),
                                 crv::kClear, crv::Color::rgb(254, 253, 252, 1)}) {
    const std::string text = notchColorSettingText(color);
    const auto read = notchColorFromSetting(text);
    ASSERT_TRUE(read.has_value()) << text;
    // The cases include a clear colour and a colour with alpha 1, so alpha must survive the round
    // trip as well.
    EXPECT_EQ(*read, color) << text;
  }
  EXPECT_EQ(notchColorSettingText(crv::Color::rgb(255, 0, 0)), "&h00FF0000");
  for (const char* unreadable : {"", "red", "&hZZ"}) EXPECT_FALSE(notchColorFromSetting(unreadable)) << unreadable;
}
