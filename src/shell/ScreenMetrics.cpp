/*
 * Derives a display's measures from its point size, scale factor, physical size and screen
 * rectangles; no function keeps state.
 */
#include "ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace shell {

base::DoubleSize preferredPhysicalSize(base::DoubleSize calibration, base::DoubleSize reported) {
  // A calibration with one zero side falls back to the whole reported size, not to the reported
  // size side by side.
  return calibration.width > 0 && calibration.height > 0 ? calibration : reported;
}

base::DoubleSize pixelSize(base::DoubleSize pointSize, double backingScaleFactor) {
  return {pointSize.width * backingScaleFactor, pointSize.height * backingScaleFactor};
}

base::DoubleSize dotsPerInch(base::DoubleSize pixels, base::DoubleSize millimetres) {
  constexpr double mmPerInch = 25.4;
  // For 2880 pixels over 336 mm: 336 / 25.4 ≈ 13.23 inches, and 2880 / 13.23 ≈ 217.7 dpi.
  return {pixels.width / (millimetres.width / mmPerInch), pixels.height / (millimetres.height / mmPerInch)};
}

double diagonalInMM(base::DoubleSize millimetres) {
  return std::sqrt(millimetres.width * millimetres.width + millimetres.height * millimetres.height);
}

base::DoubleSize mmToPointRatio(base::DoubleSize pointSize, base::DoubleSize calibration, base::DoubleSize reported) {
  // Unlike preferredPhysicalSize, a calibration with only one zero side is used here, and it gives
  // an infinite ratio on that axis.
  const base::DoubleSize millimetres = calibration == base::DoubleSize{} ? reported : calibration;
  return {pointSize.width / millimetres.width, pointSize.height / millimetres.height};
}

double menuBarHeightOf(const ScreenArea& screen) {
  // Each edge is truncated before subtracting: an available y of 25.5 and a bounds y of 0 give 25.
  return std::trunc(screen.available.y()) - std::trunc(screen.bounds.y());
}

bool hasMenuBar(const ScreenArea& screen) { return menuBarHeightOf(screen) > 0; }

double menuBarHeight(const ScreenArea& screen, const ScreenArea& mainScreen) {
  const double height = menuBarHeightOf(screen);
  return height != 0 ? height : menuBarHeightOf(mainScreen);
}

base::DoubleRect safeFrame(const ScreenArea& screen, base::DoubleEdgeInsets insets) {
  const base::DoubleRect& b = screen.bounds;
  const base::DoubleRect& a = screen.available;
  // Each origin takes the larger, and each size the smaller, of the available area and the bounds
  // reduced by the insets.
  return {std::max(a.x(), b.x() + insets.left), std::max(a.y(), b.y() + insets.top),
          std::min(a.width(), b.width() - insets.left - insets.right),
          std::min(a.height(), b.height() - insets.top - insets.bottom)};
}

}  // namespace shell
