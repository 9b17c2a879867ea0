#include "ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace shell {

Size preferredPhysicalSize(Size calibration, Size reported) {
  return calibration.width > 0 && calibration.height > 0 ? calibration : reported;
}

Size pixelSize(Size pointSize, double backingScaleFactor) {
  return {pointSize.width * backingScaleFactor, pointSize.height * backingScaleFactor};
}

Size dotsPerInch(Size pixels, Size millimetres) {
  constexpr double mmPerInch = 25.4;
  return {pixels.width / (millimetres.width / mmPerInch), pixels.height / (millimetres.height / mmPerInch)};
}

double diagonalInMM(Size millimetres) {
  return std::sqrt(millimetres.width * millimetres.width + millimetres.height * millimetres.height);
}

Size mmToPointRatio(Size pointSize, Size calibration, Size reported) {
  const Size millimetres = calibration == Size{} ? reported : calibration;
  return {pointSize.width / millimetres.width, pointSize.height / millimetres.height};
}

double menuBarHeightOf(const ScreenArea& screen) {
  return std::trunc(screen.available.y) - std::trunc(screen.bounds.y);
}

bool hasMenuBar(const ScreenArea& screen) { return menuBarHeightOf(screen) > 0; }

double menuBarHeight(const ScreenArea& screen, const ScreenArea& mainScreen) {
  const double height = menuBarHeightOf(screen);
  return height != 0 ? height : menuBarHeightOf(mainScreen);
}

Rect safeFrame(const ScreenArea& screen, EdgeInsets insets) {
  const Rect& b = screen.bounds;
  const Rect& a = screen.available;
  return {std::max(a.x, b.x + insets.left), std::max(a.y, b.y + insets.top),
          std::min(a.width, b.width - insets.left - insets.right),
          std::min(a.height, b.height - insets.top - insets.bottom)};
}

}  // namespace shell
