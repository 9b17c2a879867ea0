/*
 * Tests crv::Color: packing with transparency in the top byte, the "&h" and "#" hex text forms,
 * and hue, saturation and value, each converting back to the same colour.
 */
#include "corvane/PackedColor.h"

#include <gtest/gtest.h>

namespace {

TEST(corvane_color, packs_transparency_in_the_top_byte) {
  const crv::Color c = crv::Color::rgb(0x12, 0x34, 0x56, 0x78);
  // Transparency 0x78 packs above red 0x12, green 0x34 and blue 0x56.
  EXPECT_EQ(c.packed(), 0x78123456u);
  EXPECT_EQ(crv::Color::fromPacked(0x78123456u), c);
  EXPECT_DOUBLE_EQ(crv::kBlack.opacity(), 1.0);
  EXPECT_DOUBLE_EQ(crv::kClear.opacity(), 0.0);
}

TEST(corvane_color, text_form_round_trips_and_rejects_nonsense) {
  crv::Color c;
  // Transparency 00 is opaque, matching kBlack's opacity of 1.
  EXPECT_EQ(crv::toText(crv::Color::rgb(255, 0, 0)), "&h00FF0000");
  ASSERT_TRUE(crv::fromText("&h80FF8000", c));
  EXPECT_EQ(c, crv::Color::rgb(255, 128, 0, 128));
  // Six digits leave the transparency at 0.
  ASSERT_TRUE(crv::fromText("&h00ff00", c));
  EXPECT_EQ(c, crv::Color::rgb(0, 255, 0));
  ASSERT_TRUE(crv::fromText("#0000FFFF", c));
  EXPECT_EQ(c, crv::Color::rgb(0, 0, 255, 0));
  // Each rejected string must leave the colour untouched, white here.
  for (const char* bad : {"", "&h", "&hXYZ123", "red", "#12345", "&h123456789"}) {
    c = crv::kWhite;
    EXPECT_FALSE(crv::fromText(bad, c)) << bad;
    EXPECT_EQ(c, crv::kWhite) << bad;
  }
}

TEST(corvane_color, hue_saturation_and_value_round_trip) {
  struct Case {
    crv::Color color;
    double hue, saturation, value;
  };
  const Case cases[] = {
      {crv::Color::rgb(255, 0, 0), 0, 1, 1},
      {crv::Color::rgb(0, 255, 0), 1.0 / 3, 1, 1},
      {crv::Color::rgb(0, 0, 255), 2.0 / 3, 1, 1},
      {crv::Color::rgb(255, 0, 255), 5.0 / 6, 1, 1},
      {crv::Color::rgb(0, 122, 255), 0.5869, 1, 1},  // a blue accent
      {crv::Color::rgb(128, 128, 128), 0, 0, 128 / 255.0},
      {crv::kBlack, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.color.hue(), c.hue, 1e-4) << crv::toText(c.color);
    EXPECT_NEAR(c.color.saturation(), c.saturation, 1e-9) << crv::toText(c.color);
    EXPECT_NEAR(c.color.value(), c.value, 1e-9) << crv::toText(c.color);
    EXPECT_EQ(crv::Color::hsv(c.color.hue(), c.color.saturation(), c.color.value()), c.color) << crv::toText(c.color);
  }
  EXPECT_EQ(crv::Color::hsv(1, 1, 1), crv::Color::rgb(255, 0, 0)) << "a full turn is red again";
  // Saturation 2 clamps to 1 and value -1 to 0, giving black that keeps transparency 40.
  EXPECT_EQ(crv::Color::hsv(0.5, 2, -1, 40), crv::Color::rgb(0, 0, 0, 40)) << "out of range ends at the nearest end";
  // 0.92 × 255 = 234.6, rounded to 235; half saturation gives 0.46 × 255 = 117.3, rounded to 117;
  // hue 0.5 is cyan.
  EXPECT_EQ(crv::Color::hsv(0.5, 0.5, 0.92), crv::Color::rgb(117, 235, 235));
}

}  // namespace
