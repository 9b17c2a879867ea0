// How well colours read against each other, and the focus ring's colours
// chosen by it: the system's focus colour where it reads at 3:1 against
// what lies round the ring, else black or white, whichever reads better,
// with a line of the band's opposite lightness inside.
#include "corvane/ColorContrast.h"
#include "corvane/FocusRingColors.h"

#include <gtest/gtest.h>

namespace {

using crv::Color;
using crv::kBlack;
using crv::kWhite;

// Both tests share these colours: a light and a dark window background, and an accent blue that
// reads about 4.6:1 on the light one and 2.3:1 on the dark one, so it falls on either side of the
// 3:1 mark.
const Color kLightWindow = Color::rgb(236, 236, 236);
const Color kDarkWindow = Color::rgb(50, 50, 52);
const Color kAccentBlue = Color::rgb(0, 100, 220);

TEST(color_contrast, ratios_run_from_one_for_equal_colours_to_twenty_one_for_black_on_white) {
  // Expected ratios are rounded to two places, hence the 0.01 tolerance. The linear-segment case
  // traces as 10/255/12.92 = 0.00304, times green's weight 0.7152 = 0.00217, so (0.00217 + 0.05) /
  // 0.05 ≈ 1.04.
  const struct {
    const char* name;
    Color a, b;
    double ratio;
  } cases[] = {
      {"black on white", kBlack, kWhite, 21},
      {"a colour on itself", kAccentBlue, kAccentBlue, 1},
      {"black on the dark window", kBlack, kDarkWindow, 1.64},
      {"white on the dark window", kWhite, kDarkWindow, 12.79},
      {"black on the light window", kBlack, kLightWindow, 17.77},
      {"#777777 on white, the guidelines' own example", Color::rgb(0x77, 0x77, 0x77), kWhite, 4.48},
      {"the accent blue on the light window", kAccentBlue, kLightWindow, 4.61},
      {"the accent blue on the dark window", kAccentBlue, kDarkWindow, 2.35},
      // The low end of a channel is linear: 10 / 255 / 12.92.
      {"a channel on the linear segment", Color::rgb(0, 10, 0), kBlack, (0.7152 * 10 / 255 / 12.92 + 0.05) / 0.05},
      {"transparency left out", Color::rgb(255, 255, 255, 200), kBlack, 21},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(crv::contrastRatio(c.a, c.b), c.ratio, 0.01) << c.name;
    // The ratio must not depend on which colour is passed first.
    EXPECT_DOUBLE_EQ(crv::contrastRatio(c.a, c.b), crv::contrastRatio(c.b, c.a)) << c.name << ", either way round";
  }
  // Black at 0 and white at 1 give the top ratio: (1 + 0.05) / (0 + 0.05) = 21.
  EXPECT_DOUBLE_EQ(crv::relativeLuminance(kBlack), 0);
  EXPECT_DOUBLE_EQ(crv::relativeLuminance(kWhite), 1);
}

// Each case gives the system colour, the colour behind and the expected {band, line}. A system
// colour under 3:1 gives way to black or white, and the line takes the band's opposite lightness,
// so a white band gets a black line.
TEST(focus_ring_colors, the_band_keeps_the_systems_colour_where_it_reads_else_takes_black_or_white) {
  const Color kMidGrey = Color::rgb(0x77, 0x77, 0x77);  // black reads 4.69 on it, white 4.48
  const struct {
    const char* name;
    Color system, behind;
    crv::FocusRingColors ring;
  } cases[] = {
      {"black on the light window", kBlack, kLightWindow, {kBlack, kWhite}},
      {"black on the dark window (1.6:1)", kBlack, kDarkWindow, {kWhite, kBlack}},
      {"the accent blue on the light window (4.6:1)", kAccentBlue, kLightWindow, {kAccentBlue, kWhite}},
      {"the accent blue on the dark window (2.3:1)", kAccentBlue, kDarkWindow, {kWhite, kBlack}},
      {"white on mid grey (4.5:1)", kWhite, kMidGrey, {kWhite, kBlack}},
      {"grey on mid grey: black reads a little better", Color::rgb(128, 128, 128), kMidGrey, {kBlack, kWhite}},
      {"a translucent colour is drawn opaque", Color::rgb(0, 100, 220, 128), kLightWindow, {kAccentBlue, kWhite}},
      {"what lies behind counts as opaque", kBlack, Color::rgb(50, 50, 52, 255), {kWhite, kBlack}},
  };
  for (const auto& c : cases) {
    const crv::FocusRingColors ring = crv::focusRingColors(c.system, c.behind);
    EXPECT_EQ(ring, c.ring) << c.name << ": band " << crv::toText(ring.band) << ", line " << crv::toText(ring.line);
    Color behind = c.behind;
    behind.alpha = 0;
    // Zeroing the background's alpha must not drop the band below kMarkContrast, since alpha is
    // left out of contrast.
    EXPECT_GE(crv::contrastRatio(ring.band, behind), crv::kMarkContrast) << c.name;
  }
}

}  // namespace
