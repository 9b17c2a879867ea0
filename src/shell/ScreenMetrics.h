#pragma once
// A display's derived measures: its size in points, pixels and millimetres,
// resolution, diagonal, points per millimetre, menu bar and safe area.

#include "ShellTypes.h"

namespace shell {

// The calibration when both of its sides are positive; the reported size otherwise.
Size preferredPhysicalSize(Size calibration, Size reported);

Size pixelSize(Size pointSize, double backingScaleFactor);

// Pixels per inch on each axis. A zero millimetre side gives the division's
// floating-point result (infinite, or NaN when the pixel side is 0 as well).
Size dotsPerInch(Size pixels, Size millimetres);

double diagonalInMM(Size millimetres);

// Points per millimetre: from the calibration unless it is exactly (0, 0).
Size mmToPointRatio(Size pointSize, Size calibration, Size reported);

// A screen of the class library's list: its whole rectangle and the part that
// windows may use (without menu bar and dock), top-left points.
struct ScreenArea {
  Rect bounds;
  Rect available;
};

double menuBarHeightOf(const ScreenArea& screen);
bool hasMenuBar(const ScreenArea& screen);
// The display's menu-bar height, or the main display's when it has none.
double menuBarHeight(const ScreenArea& screen, const ScreenArea& mainScreen);

// The usable area kept clear of the safe-area insets; the vertical inset is
// the top one, as the height subtracts it.
Rect safeFrame(const ScreenArea& screen, EdgeInsets insets);

}  // namespace shell
