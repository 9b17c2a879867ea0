// The drop highlight's outline and glow rings.
#include "controls/DropRingShapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace controls {
namespace {

TEST(drop_ring_outline, inset_and_corners) {
  struct Case {
    const char* what;
    double width, height, inset, radius;
    RingOutline expected;
  };
  // Each side shrinks by the inset plus one point: 100 by 50 with inset 2 gives origin 3 and size
  // 94 by 44. The flag is set only for a positive radius.
  const Case cases[] = {
      {"plain", 100, 50, 0, 0, {1, 1, 98, 48, false}},
      {"inset shrinks all four sides", 100, 50, 2, 0, {3, 3, 94, 44, false}},
      {"image view: inset 2 and radius 8", 64, 64, 2, 8, {3, 3, 58, 58, true}},
      {"negative radius is square", 100, 50, 0, -4, {1, 1, 98, 48, false}},
      {"fractional inset", 10, 10, 0.5, 1, {1.5, 1.5, 7, 7, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(ringOutline(c.width, c.height, c.inset, c.radius), c.expected) << c.what;
}

TEST(drop_ring_glow, rings_run_from_the_inner_to_the_outer_colour) {
  const crv::Color highlight = crv::Color::rgb(200, 100, 50);
  const GlowPlan plan = glowPlan(32, 32, highlight);
  // Half the diagonal is 22.63: the rings span 22.63 to 45.25 in steps of 10.
  ASSERT_EQ(plan.rings.size(), 3U);
  // step is the share of the span that one 10-point ring covers: 10 / 22.63 ≈ 0.442.
  const double outer = std::sqrt(2.0) * 32, inner = outer / 2, step = 1 / ((outer - inner) / 10);
  EXPECT_NEAR(step, 0.442, 0.001);
  for (std::size_t i = 0; i < plan.rings.size(); ++i) {
    const double t = step * static_cast<double>(i);
    EXPECT_NEAR(plan.rings[i].diameter, inner + 10 * static_cast<double>(i), 1e-9) << i;
    EXPECT_EQ(plan.rings[i].color.red, 200) << "the colour's hue is the highlight's";
    // Alpha runs from 10 at ring 0 towards 178. Ring 2 has t ≈ 0.884, so 178·0.884 + 10·0.116 ≈
    // 158.5, which truncates to 158.
    EXPECT_EQ(plan.rings[i].color.alpha, static_cast<int>(178 * t + 10 * (1 - t))) << i;
  }
  EXPECT_EQ(plan.rings[0].color, crv::Color::rgb(200, 100, 50, 10));
  EXPECT_EQ(plan.rings[2].color.alpha, 158);
  EXPECT_NEAR(plan.innerDiameter, inner, 1e-9);
  EXPECT_EQ(plan.innerColor, crv::Color::rgb(200, 100, 50, 10));
}

TEST(drop_ring_glow, sizes_from_empty_to_wide) {
  struct Case {
    double width, height;
    std::size_t rings;
  };
  // (outer - inner) / 10 rings after the first, outer being the diagonal.
  const Case cases[] = {{0, 0, 1}, {32, 32, 3}, {10, 10, 1}, {300, 200, 19}};
  // For 300 by 200 the diagonal is 360.56 and half of it is 180.28, so 18 whole steps follow the
  // first ring, 19 rings in all. 10 by 10 spans only 7.07, so it keeps just the first ring.
  for (const Case& c : cases) {
    const GlowPlan plan = glowPlan(c.width, c.height, crv::kBlack);
    EXPECT_EQ(plan.rings.size(), c.rings) << c.width << "x" << c.height;
    // The first ring sits at the inner diameter, even for an empty rectangle where that is 0.
    EXPECT_EQ(plan.rings.front().diameter, plan.innerDiameter);
    EXPECT_LE(plan.rings.back().diameter, std::hypot(c.width, c.height) + 1e-9);
  }
  EXPECT_EQ(glowPlan(0, 0, crv::kBlack).rings.front().diameter, 0);
}

}  // namespace
}  // namespace controls
