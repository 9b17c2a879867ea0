/*
 * Computes relative luminance from sRGB channels made linear, the contrast ratio of two colours,
 * and a fallback choice between black and white.
 */
#include "ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace crv {
namespace {

double linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  // Channels up to 10 of 255 (c <= 0.04045) lie on the straight segment; brighter ones follow the
  // 2.4 power curve, and 255 maps to exactly 1.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(Color color) {
  return 0.2126 * linear(color.red) + 0.7152 * linear(color.green) + 0.0722 * linear(color.blue);
}

double contrastRatio(Color a, Color b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color readableOn(Color background, Color preferred, double minimum) {
  preferred.alpha = 0;
  if (contrastRatio(preferred, background) >= minimum) return preferred;
  // The preferred colour is returned with alpha 0. If neither test passes, the colour with more
  // contrast wins, and a tie goes to black.
  return contrastRatio(kBlack, background) >= contrastRatio(kWhite, background) ? kBlack : kWhite;
}

}  // namespace crv
