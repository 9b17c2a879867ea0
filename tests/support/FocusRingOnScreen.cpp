#include "FocusRingOnScreen.h"

namespace skelby::test {
namespace {

int lightness(Pixel p) { return (p.red * 30 + p.green * 59 + p.blue * 11) / 100; }

constexpr int kDarkBand = 90, kLightLine = 170;

// Band rows at `band` and `band + step`, the line at `band + 2 * step`.
bool ringAcross(const ScreenImage& image, int x, int band, int step) {
  return lightness(image.at(x, band)) < kDarkBand && lightness(image.at(x, band + step)) < kDarkBand &&
         lightness(image.at(x, band + 2 * step)) > kLightLine;
}

}  // namespace

bool focusRingAround(const ScreenImage& image, const ScreenRect& ring) {
  const int middle = ring.left + ring.width / 2, offset = ring.width / 8;
  for (const int x : {middle - offset, middle, middle + offset}) {
    if (!ringAcross(image, x, ring.top, 1)) return false;
    if (!ringAcross(image, x, ring.top + ring.height - 1, -1)) return false;
  }
  return true;
}

}  // namespace skelby::test
