/*
 * Checks conversion between top-left integer rectangles and native frames whose y rises from the
 * bottom of a root of given height, and how doubles become ints. Native y is root − top − height:
 * with root 1600, {2400, 0, 180, 32} maps to y 1600 − 0 − 32 = 1568.
 */
#include "corvane/BoundsFieldSetters.h"
#include "corvane/FrameConversion.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(corvane_geometry, top_left_rect_round_trips_through_native_frames) {
  const double root = 1600;
  const struct {
    base::IntRect rect;
    base::DoubleRect native;
  } cases[] = {
      {{0, 0, 1920, 1080}, {0, 520, 1920, 1080}},
      {{2400, 0, 180, 32}, {2400, 1568, 180, 32}},
      {{10, 1500, 100, 100}, {10, 0, 100, 100}},
      {{-50, 20, 30, 40}, {-50, 1540, 30, 40}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crv::toNativeFrame(c.rect, root), c.native);
    EXPECT_EQ(crv::fromNativeFrame(c.native, root), c.rect);
  }
}

TEST(corvane_geometry, fractions_are_dropped_towards_zero) {
  EXPECT_EQ(base::truncateTowardZero(10.9), 10);
  EXPECT_EQ(base::truncateTowardZero(-10.9), -10);
  EXPECT_EQ(base::truncateTowardZero(0.4), 0);
  // Truncation clamps a value beyond int's range to the int limit instead of overflowing.
  EXPECT_EQ(base::truncateTowardZero(1e300), std::numeric_limits<int>::max());
  // Native y 1567.5 with height 32.25 in a 1600 root: top 0.25 -> 0, height 32.
  EXPECT_EQ(crv::fromNativeFrame({2400.75, 1567.5, 180.9, 32.25}, 1600), (base::IntRect{2400, 0, 180, 32}));
}

// Each case sets one field from a double. Fractions truncate, and a negative width becomes 0 while
// a negative left stays negative. A value too large clamps to int max, and NaN becomes 0.
TEST(corvane_geometry, setting_one_bounds_field_keeps_the_others) {
  using crv::BoundsField;
  const base::IntRect start{10, 20, 300, 200};
  const struct {
    BoundsField field;
    double value;
    base::IntRect expected;
  } cases[] = {
      {BoundsField::left, 305.9, {305, 20, 300, 200}},
      {BoundsField::left, -12.7, {-12, 20, 300, 200}},
      {BoundsField::top, 120.99, {10, 120, 300, 200}},
      {BoundsField::width, 80.5, {10, 20, 80, 200}},
      {BoundsField::width, -5, {10, 20, 0, 200}},
      {BoundsField::height, 1e300, {10, 20, 300, std::numeric_limits<int>::max()}},
      {BoundsField::height, std::numeric_limits<double>::quiet_NaN(), {10, 20, 300, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(crv::withBoundsField(start, c.field, c.value), c.expected) << static_cast<int>(c.field) << " " << c.value;
  }
}

}  // namespace
