#include "FocusRingColors.h"

#include "ColorContrast.h"

namespace crv {

Color focusRingLineColor(Color band) {
  // Perceived lightness (ITU-R BT.601 weights), in thousandths of 0 to 255.
  const int lightness = 299 * band.red + 587 * band.green + 114 * band.blue;
  return lightness < 128 * 1000 ? kWhite : kBlack;
}

FocusRingColors focusRingColors(Color system, Color behind) {
  behind.alpha = 0;
  const Color band = readableOn(behind, system);
  return {band, focusRingLineColor(band)};
}

}  // namespace crv
