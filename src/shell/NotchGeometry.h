#pragma once
// Where and how large the notch window is on its display: the refit's whole
// computation as a function of every input, so that it can be pinned in tests.

#include "base/Geometry.h"
#include "corvane/FrameConversion.h"

#include <string>
#include <vector>

namespace shell {

// The defaults that a stored 0 stands for.
inline constexpr double kDefaultNotchWidthInMM = 35.0;
inline constexpr double kDefaultNotchHeightInMM = 5.0;
// Nothing on screen gets smaller than this many points.
inline constexpr double kMinimumNotchPoints = 3.0;
// Each shoulder is this fraction of the body's width.
inline constexpr double kShoulderFraction = 0.0265;
inline constexpr double kCameraSizeInMM = 3.0;
// The density an X server assumes for a display that reports no physical
// size; a display without one is fitted at it.
inline constexpr double kFallbackDotsPerInch = 96.0;
inline constexpr double kMinimumCameraPoints = 1.0;

// A stored width or height of exactly 0 means the default.
double effectiveNotchWidthInMM(double stored);
double effectiveNotchHeightInMM(double stored);

struct NotchGeometryInputs {
  double notchWidthInMM = kDefaultNotchWidthInMM;    // as the getter answers it (default applied)
  double notchHeightInMM = kDefaultNotchHeightInMM;  // likewise
  base::DoubleSize ratio;        // points per millimetre from the size in force (calibration or system)
  base::DoubleSize systemRatio;  // points per millimetre from the size the display reports
  double backingScaleFactor = 1;  // pixels per point, for the fallback density
  bool lockToMenuBarHeight = false;
  double menubarHeight = 0;
  base::DoubleRect frame;                 // the display, top-left points
  double screenWidthInMM = 0; // simulated screen width; 0 is the display's own
};

enum class NotchFit {
  Fitted,              // from the ratio in force
  FellBackToSystemSize,  // the ratio in force was not finite; the reported size served
  FellBackToDefaultDensity,  // no physical size at all: fitted at kFallbackDotsPerInch
};

struct NotchGeometry {
  NotchFit fit = NotchFit::Fitted;
  base::DoubleSize ratio;                // the ratio that was used
  double bodyWidth = 0;      // points, not truncated
  double indent = 0;         // width of each shoulder, points
  base::DoubleSize cameraPointSize;      // the camera dot, points
  double span = 0;           // the width the notch is centred on, points
  double slideX = 0;         // left edge for an animated move, not truncated
  base::IntRect window;          // the window's final whole-point frame
  std::vector<std::string> log;  // system-log lines of this refit
};

NotchGeometry computeNotchGeometry(const NotchGeometryInputs& in);

// Whether a points-per-millimetre ratio can size anything.
bool isUsableRatio(base::DoubleSize ratio);

// Points per millimetre at kFallbackDotsPerInch pixels per inch, a pixel
// being 1 / backingScaleFactor points; at one pixel a point when that scale
// would give a density outside the plausible range.
base::DoubleSize fallbackRatio(double backingScaleFactor);

}  // namespace shell
