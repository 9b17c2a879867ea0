#include "corvane/Color.h"

#include <gtest/gtest.h>

namespace {

TEST(corvane_color, packs_transparency_in_the_top_byte) {
  const crv::Color c = crv::Color::rgb(0x12, 0x34, 0x56, 0x78);
  EXPECT_EQ(c.packed(), 0x78123456u);
  EXPECT_EQ(crv::Color::fromPacked(0x78123456u), c);
  EXPECT_DOUBLE_EQ(crv::kBlack.opacity(), 1.0);
  EXPECT_DOUBLE_EQ(crv::kClear.opacity(), 0.0);
}

TEST(corvane_color, text_form_round_trips_and_rejects_nonsense) {
  crv::Color c;
  EXPECT_EQ(crv::toText(crv::Color::rgb(255, 0, 0)), "&h00FF0000");
  ASSERT_TRUE(crv::fromText("&h80FF8000", c));
  EXPECT_EQ(c, crv::Color::rgb(255, 128, 0, 128));
  ASSERT_TRUE(crv::fromText("&h00ff00", c));
  EXPECT_EQ(c, crv::Color::rgb(0, 255, 0));
  ASSERT_TRUE(crv::fromText("#0000FFFF", c));
  EXPECT_EQ(c, crv::Color::rgb(0, 0, 255, 0));
  for (const char* bad : {"", "&h", "&hXYZ123", "red", "#12345", "&h123456789"}) {
    c = crv::kWhite;
    EXPECT_FALSE(crv::fromText(bad, c)) << bad;
    EXPECT_EQ(c, crv::kWhite) << bad;
  }
}

}  // namespace
