/*
 * Tests the geometry helpers by example. Converting doubles to whole numbers truncates toward zero
 * and saturates at the int range. Integer rectangles compute far edges and areas wide, so extents
 * near INT_MAX do not overflow. The tests also cover intersection, containment, top-left and
 * bottom-left frame conversion, and picking the display that holds the most of a window.
 */
#include "base/Geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace base;


namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// This concept and the one below turn the existence of a member into a compile-time test. The
// static_asserts use them to check which conversions each type offers.
template <typename R>
concept ConvertsExactlyToInt = requires(R r) { r.template toType<int>(); };
template <typename R>
concept Truncates = requires(R r) { r.truncated(); };

}  // namespace

TEST(base_geometry, truncation_drops_the_fraction_towards_zero_and_saturates) {
  struct Case {
    double value;
    int expected;
  };
  // A fraction just past the range still saturates: 2147483647.9 truncates to 2147483647, which is
  // kMax, and -2147483648.9 truncates to kMin. NaN gives 0.
  const Case cases[] = {
      {2.9, 2},      {-2.9, -2},     {0.5, 0},     {-0.5, 0},      {-0.0, 0},
      {1e300, kMax}, {-1e300, kMin}, {kInf, kMax}, {-kInf, kMin},  {kNaN, 0},
      {2147483647.9, kMax},          {-2147483648.9, kMin},        {2147483646.5, 2147483646},
  };
  for (const Case& c : cases) EXPECT_EQ(truncateTowardZero(c.value), c.expected) << c.value;
  // The target type is a template argument, and 1e18 is a whole double that fits long long
  // exactly.
  EXPECT_EQ(truncateTowardZero<long long>(1e18), 1'000'000'000'000'000'000LL);
  // A width or height stops at zero.
  for (const double negative : {-0.5, -2.9, -kInf}) EXPECT_EQ(wholeExtent(negative), 0) << negative;
  EXPECT_EQ(wholeExtent(2.9), 2);
  EXPECT_EQ(wholeExtent(kInf), kMax);
}

TEST(base_geometry, a_rectangle_truncates_each_field_on_its_own) {
  // The far edge is not kept: 0.6 + 10.6 ends at 11.2, the whole-point
  // rectangle at 10.
  EXPECT_EQ(DoubleRect(0.6, -1.5, 10.6, 20.99).truncated(), IntRect(0, -1, 10, 20));
  // Each field on its own: NaN gives 0, 1e12 saturates to kMax, and -3.7 goes toward zero to -3. A
  // negative width stays negative here.
  EXPECT_EQ(DoubleRect(kNaN, 1e12, -3.7, kInf).truncated(), IntRect(0, kMax, -3, kMax));
  EXPECT_EQ(DoublePoint(-7.99, 7.99).truncated(), IntPoint(-7, 7));
  EXPECT_EQ(DoubleSize(3.5, 1e40).truncated(), IntSize(3, kMax));
}

TEST(base_geometry, exact_conversions_widen_without_loss) {
  EXPECT_EQ(IntRect(kMin, kMax, 3, -4).toType<double>(), DoubleRect(-2147483648.0, 2147483647.0, 3, -4));
  EXPECT_EQ(IntPoint(1, 2).toType<double>(), DoublePoint(1, 2));
  EXPECT_EQ((EdgeInsets<int>{1, 2, 3, 4}.toType<double>()), (DoubleEdgeInsets{1, 2, 3, 4}));
  static_assert(!ConvertsExactlyToInt<DoubleRect>, "narrowing goes through truncated()");
  static_assert(ConvertsExactlyToInt<IntRect>);
  static_assert(!Truncates<IntRect>, "whole numbers have nothing to truncate");
  static_assert(Truncates<DoubleRect>);
}

TEST(base_geometry, double_rectangles_have_the_native_layout) {
  static_assert(sizeof(DoubleRect) == 4 * sizeof(double));
  static_assert(sizeof(DoubleEdgeInsets) == 4 * sizeof(double));
  const DoubleRect r(1, 2, 3, 4);
  // This relies on the four doubles coming in constructor order with no padding, which the sizeof
  // checks above require.
  const auto* fields = reinterpret_cast<const double*>(&r);
  EXPECT_EQ(fields[0], 1);
  EXPECT_EQ(fields[1], 2);
  EXPECT_EQ(fields[2], 3);
  EXPECT_EQ(fields[3], 4);
}

TEST(base_geometry, intersections) {
  struct Case {
    const char* name;
    IntRect a, b, expected;
  };
  // In "huge extents", b ends at kMax + 95, beyond int, yet the overlap kMax - 5 to kMax + 95
  // still comes out. In "most of the range", a ends at kMin + kMax = -1, so its overlap with -2 to
  // 1 is one point wide.
  const Case cases[] = {
      {"overlapping corners", {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
      {"one inside the other", {0, 0, 100, 100}, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {"touching edges share nothing", {0, 0, 10, 10}, {10, 0, 10, 10}, {}},
      {"apart", {0, 0, 10, 10}, {50, 50, 1, 1}, {}},
      {"negative width is empty", {0, 0, -10, 10}, {-5, 0, 10, 10}, {}},
      {"zero height is empty", {0, 0, 10, 0}, {0, 0, 10, 10}, {}},
      {"negative origins", {-100, -100, 150, 150}, {-20, 0, 10, 10}, {-20, 0, 10, 10}},
      {"huge extents do not overflow", {kMax - 10, 0, kMax, 10}, {kMax - 5, 0, 100, 10}, {kMax - 5, 0, 100, 10}},
      {"most of the range", {kMin, kMin, kMax, kMax}, {-2, -2, 3, 3}, {-2, -2, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.intersection(c.b), c.expected) << c.name;
    EXPECT_EQ(c.b.intersection(c.a), c.expected) << c.name << " (reversed)";
    EXPECT_EQ(c.a.intersects(c.b), !c.expected.isEmpty()) << c.name;
  }
  // The overlap of 0 to 1.5 with 1 to 2 starts at 1 and is 0.5 wide.
  EXPECT_EQ(DoubleRect(0, 0, 1.5, 1.5).intersection({1, 1, 1, 1}), DoubleRect(1, 1, 0.5, 0.5));
  EXPECT_TRUE(DoubleRect(kNaN, 0, 10, 10).intersection({0, 0, 10, 10}).isEmpty());
  EXPECT_TRUE(DoubleRect(0, 0, kNaN, 10).intersection({0, 0, 10, 10}).isEmpty());
}

TEST(base_geometry, far_edges_areas_and_points) {
  const IntRect huge(kMax, kMax, kMax, kMax);
  // 2 * kMax does not fit in int, so the far edge must come back in a wider type.
  EXPECT_EQ(huge.maxX(), 2LL * kMax) << "computed wide";
  EXPECT_EQ(huge.area(), static_cast<long long>(kMax) * kMax);
  EXPECT_EQ(IntRect(0, 0, -5, 5).area(), 0);

  const IntRect r(10, 20, 30, 40);
  EXPECT_TRUE(r.contains(IntPoint{10, 20})) << "the origin is inside";
  EXPECT_FALSE(r.contains(IntPoint{40, 30})) << "the far edge is outside";
  EXPECT_TRUE(r.contains(DoublePoint{39.5, 59.5}));
  EXPECT_FALSE(r.interiorContains(IntPoint{10, 30})) << "an edge is not the interior";
  EXPECT_TRUE(r.interiorContains(IntPoint{11, 21}));
  // A rectangle with a negative width contains no point, not even one left of its origin.
  EXPECT_FALSE(IntRect(0, 0, -1, 5).contains(IntPoint{-1, 1}));
  EXPECT_EQ(r.center(), DoublePoint(25, 40));
  EXPECT_EQ(IntRect(0, 0, 5, 5).center(), DoublePoint(2.5, 2.5));
  EXPECT_EQ(r.translated(-10, 5), IntRect(0, 25, 30, 40));
}

TEST(base_geometry, top_left_and_bottom_left_frames_convert_both_ways) {
  // A 1600-point root: a window 100 high whose top is 50 below the root's
  // top has its native origin 1450 above the root's bottom.
  const DoubleRect topLeft(30, 50, 200, 100);
  // 1600 - 50 - 100 = 1450: the root height less the top offset less the window's height.
  const DoubleRect bottomLeft = toBottomLeft(topLeft, 1600.0);
  EXPECT_EQ(bottomLeft, DoubleRect(30, 1450, 200, 100));
  EXPECT_EQ(toTopLeft(bottomLeft, 1600.0), topLeft);
  EXPECT_EQ(toBottomLeft(IntRect(0, 0, 10, 10), 10), IntRect(0, 0, 10, 10));
  // A top-left y of -20 on a 100-point root with height 10 gives 100 - (-20) - 10 = 110.
  EXPECT_EQ(toTopLeft(DoubleRect(0, -20, 10, 10), 100.0), DoubleRect(0, 110, 10, 10)) << "below the root";
}

TEST(base_geometry, the_area_holding_the_largest_part_of_a_rectangle) {
  const std::vector<DoubleRect> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 800}, {3200, 0, 1280, 800}};
  struct Case {
    const char* name;
    DoubleRect window;
    std::optional<std::size_t> expected;
  };
  // The second display starts at x 1920. A window from 1800 to 2200 puts 120 on the first and 280
  // on the second. From 1700 it puts 220 against 180. From 1720 it splits 200 and 200, and the
  // lower index wins.
  const Case cases[] = {
      {"inside the first", {100, 100, 400, 300}, 0},
      {"mostly on the second", {1800, 100, 400, 300}, 1},
      {"mostly on the first", {1700, 100, 400, 300}, 0},
      {"equal halves: the first wins", {1720, 100, 400, 300}, 0},
      {"below every display", {100, 2000, 400, 300}, std::nullopt},
      {"touching an edge only", {-400, 0, 400, 300}, std::nullopt},
      {"empty window", {100, 100, 0, 0}, std::nullopt},
      {"larger than every display", {-1e9, -1e9, 2e9, 2e9}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(indexOfLargestOverlap(c.window, std::span<const DoubleRect>(displays)), c.expected) << c.name;
  }
  // With no displays at all there is no index to give.
  EXPECT_EQ(indexOfLargestOverlap(DoubleRect(0, 0, 10, 10), std::span<const DoubleRect>()), std::nullopt);
}
