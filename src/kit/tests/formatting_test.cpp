/*
 * Checks Pelkit's text formatting: durations in a range of numbered styles, byte counts,
 * structures and booleans as text, ordered string replacement, and the bit and distance helpers.
 * The duration and byte cases are tables run in loops, and each failing row reports its inputs.
 */
#include "kit/Formatting.h"
#include "bridge/Value.h"

#include <gtest/gtest.h>

namespace {

// One row holds the seconds, the style number passed unchanged, and the expected text.
struct DurationCase {
  double seconds;
  std::uint64_t style;
  const char* text;
};

TEST(formatting_duration, lays_out_every_style) {
  // The rows show rounding to whole seconds in some styles: 2.5 gives "3 s" in style 16, and 62.5
  // gives "3 seconds" in style 4. In style 16, 86400 is still "24 hours", and days start above
  // that.
  const DurationCase cases[] = {
      {45, 16, "45 s"},
      {125, 16, "2:05"},
      {3900, 16, "1 hour & 5mins"},
      {7200, 16, "2 hours & 0min"},
      {86400, 16, "24 hours & 0min"},
      {90000, 16, "1 day"},
      {180000, 16, "2 days"},
      {0, 4, ""},
      {0.5, 4, "less than a second"},
      {1, 4, "1 second"},
      {61, 4, "1 minute, 1 second"},
      {3600, 4, "an hour"},
      {7322, 4, "2 hours, 2 mins, 2 seconds"},
      {3600.5, 4, "an hour, less than a second"},
      {360000, 4, "100 hours"},
      {59, 8, "59 s"},
      {61, 8, "1:01"},
      {3661, 8, "1:01:01"},
      {90061, 8, "1 day, 1:01:01"},
      {176461, 8, "2 days, 1:01:01"},
      {61.5, 9, "1:01.50"},
      {61, 9, "1:01"},
      {-61, 8, "-1:01"},
      {61, 0, "01:01"},
      {3661, 0, "01:01:01"},
      {61.5, 1, "01:01.5"},
      {61, 2, "00:01:01"},
      {61, 32, ""},
      {61, 3, "00:01:01.0"},
      {2.5, 16, "3 s"},
      {62.5, 4, "1 minute, 3 seconds"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pelkit::formatTimeDuration(c.seconds, c.style), c.text) << c.seconds << " s, style " << c.style;
  }
}

// Counts use powers of 1000. Zero is "Zero KB", and counts under 1000 are bytes. KB are whole
// numbers (1500 gives 2 KB), MB show one decimal, and GB show two. 999999 rounds up to 1 MB.
TEST(formatting_bytes, writes_file_style_counts) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "Zero KB"},     {1, "1 byte"},        {999, "999 bytes"},        {1000, "1 KB"},
      {1500, "2 KB"},     {12345, "12 KB"},     {999499, "999 KB"},        {999999, "1 MB"},
      {1500000, "1.5 MB"}, {2000000, "2 MB"},   {123456789, "123.5 MB"},   {1234567890, "1.23 GB"},
      {5000000000000, "5 TB"},
  };
  for (const auto& c : cases) EXPECT_EQ(Pelkit::formatBytes(c.bytes), c.text) << c.bytes;
  // These two second arguments give the same text for 1.5 MB.
  EXPECT_EQ(Pelkit::formatBytes(1500000, ".00"), Pelkit::formatBytes(1500000, "#"));
}

struct Size {
  double width, height;
};
struct Point {
  double x, y;
};
struct Rect {
  Point origin;
  Size size;
};

// A Rect is written as its origin and then its size, each in braces with " x " between the parts.
TEST(formatting_values, writes_structures_and_booleans) {
  EXPECT_EQ(Pelkit::stringValue(Size{300, 200}), "{300 x 200}");
  EXPECT_EQ(Pelkit::stringValue(Point{1.5, -2}), "{1.5 x -2}");
  EXPECT_EQ(Pelkit::stringValue(Rect{{10, 20}, {300, 200}}), "{{10 x 20} {300 x 200}}");
  EXPECT_EQ(Pelkit::stringValue(true), "YES");
  EXPECT_EQ(Pelkit::stringValue(false), "NO");
  // A bridge::Value holding a bool, an integer or text is written like the plain value.
  EXPECT_EQ(Pelkit::stringValue(bridge::Value{true}), "YES");
  EXPECT_EQ(Pelkit::stringValue(bridge::Value{std::int64_t{42}}), "42");
  EXPECT_EQ(Pelkit::stringValue(bridge::Value{"text"}), "text");
}

TEST(formatting_replace, applies_pairs_in_order) {
  // Pairs apply in order, each to the previous result, so "-" becomes "+" and then "=". Matching
  // is case-sensitive.
  EXPECT_EQ(Pelkit::replaceMultiple("a-b", {{"-", "+"}, {"+", "="}}), "a=b");
  EXPECT_EQ(Pelkit::replaceMultiple("Hello", {{"hello", "bye"}}), "Hello");
  // Inserted text is not searched again, so replacing "-" with "--" does not repeat.
  EXPECT_EQ(Pelkit::replaceMultiple("x-x-x", {{"-", "--"}}), "x--x--x");
  EXPECT_EQ(Pelkit::replaceMultiple("same", {}), "same");
}

TEST(formatting_bits, sets_and_tests_masks) {
  EXPECT_TRUE(Pelkit::hasBitSet(5, 0));
  EXPECT_TRUE(Pelkit::hasBitSet(6, 2));
  EXPECT_FALSE(Pelkit::hasBitSet(4, 6));
  EXPECT_EQ(Pelkit::setBit(6, 2, false), 4u);
  EXPECT_EQ(Pelkit::setBit(4, 2, false), 4u);
  EXPECT_EQ(Pelkit::setBit(4, 6, false), 4u);
  EXPECT_EQ(Pelkit::setBit(4, 2, true), 6u);
  // The distance is the same in both directions: a 3-4-5 triangle gives 5.
  EXPECT_DOUBLE_EQ(Pelkit::pointDistance(0, 0, 3, 4), 5);
  EXPECT_DOUBLE_EQ(Pelkit::pointDistance(3, 4, 0, 0), 5);
}

}  // namespace
