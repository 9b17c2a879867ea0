#pragma once
// A display's derived measures: its size in points, pixels and millimetres,
// resolution, diagonal, points per millimetre, menu bar and safe area.

#include "base/Geometry.h"

namespace shell {

// The calibration when both of its sides are positive; the reported size otherwise.
base::DoubleSize preferredPhysicalSize(base::DoubleSize calibration, base::DoubleSize reported);

base::DoubleSize pixelSize(base::DoubleSize pointSize, double backingScaleFactor);

// Pixels per inch on each axis. A zero millimetre side gives the division's
// floating-point result (infinite, or NaN when the pixel side is 0 as well).
base::DoubleSize dotsPerInch(base::DoubleSize pixels, base::DoubleSize millimetres);

double diagonalInMM(base::DoubleSize millimetres);

// Points per millimetre: from the calibration unless it is exactly (0, 0).
base::DoubleSize mmToPointRatio(base::DoubleSize pointSize, base::DoubleSize calibration, base::DoubleSize reported);

// A screen of the class library's list: its whole rectangle and the part that
// windows may use (without menu bar and dock), top-left points.
struct ScreenArea {
  base::DoubleRect bounds;
  base::DoubleRect available;
};

double menuBarHeightOf(const ScreenArea& screen);
bool hasMenuBar(const ScreenArea& screen);
// The display's menu-bar height, or the main display's when it has none.
double menuBarHeight(const ScreenArea& screen, const ScreenArea& mainScreen);

// The usable area kept clear of the safe-area insets; the vertical inset is
// the top one, as the height subtracts it.
base::DoubleRect safeFrame(const ScreenArea& screen, base::DoubleEdgeInsets insets);

}  // namespace shell
