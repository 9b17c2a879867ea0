/*
 * Looks for the focus ring in a screen grab at three columns across the ring's top and bottom
 * edges. At each place, going inward from the pixel just outside, there must be two band rows and
 * then a line row of the opposite lightness. ringContrast measures the band's outer row against
 * that outside pixel at the same places.
 */
#include "FocusRingOnScreen.h"

#include "corvane/ColorContrast.h"

#include <algorithm>
#include <array>

namespace skelby::test {
namespace {

// Weights red, green and blue 30, 59 and 11 percent. For example, pure white gives 255 and pure
// red gives 76, which counts as dark.
int lightness(Pixel p) { return (p.red * 30 + p.green * 59 + p.blue * 11) / 100; }

// A pixel whose lightness is from 90 to 170 is neither dark nor light, so a mid-gray row fails
// both the band test and the line test.
constexpr int kDark = 90, kLight = 170;

bool dark(Pixel p) { return lightness(p) < kDark; }
bool light(Pixel p) { return lightness(p) > kLight; }

// From the row just outside the ring at `outside`: two band rows, then the
// line, `step` apart (1 down from a top edge, -1 up from a bottom one).
bool ringAcross(const ScreenImage& image, int x, int outside, int step) {
  const bool onDark = lightness(image.at(x, outside)) < 128;
  const auto band = onDark ? &light : &dark;
  const auto line = onDark ? &dark : &light;
  return band(image.at(x, outside + step)) && band(image.at(x, outside + 2 * step)) &&
         line(image.at(x, outside + 3 * step));
}

std::array<int, 3> sampleColumns(const ScreenRect& ring) {
  // For example, a width of 80 gives a middle of left + 40 and an offset of 10, so the columns are
  // left + 30, left + 40 and left + 50.
  const int middle = ring.left + ring.width / 2, offset = ring.width / 8;
  return {middle - offset, middle, middle + offset};
}

crv::Color colorOf(Pixel p) { return crv::Color::rgb(p.red, p.green, p.blue); }

}  // namespace

bool focusRingAround(const ScreenImage& image, const ScreenRect& ring) {
  for (const int x : sampleColumns(ring)) {
    if (!ringAcross(image, x, ring.top - 1, 1)) return false;
    if (!ringAcross(image, x, ring.top + ring.height, -1)) return false;
  }
  return true;
}

double ringContrast(const ScreenImage& image, const ScreenRect& ring) {
  // 21 is the highest contrast ratio, so the first sample always lowers it or keeps it.
  double least = 21;
  for (const int x : sampleColumns(ring)) {
    for (const auto& [band, outside] : {std::pair{ring.top, ring.top - 1},
                                       std::pair{ring.top + ring.height - 1, ring.top + ring.height}}) {
      least = std::min(least, crv::contrastRatio(colorOf(image.at(x, band)), colorOf(image.at(x, outside))));
    }
  }
  return least;
}

}  // namespace skelby::test
