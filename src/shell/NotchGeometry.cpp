#include "NotchGeometry.h"

#include <algorithm>
#include <cmath>
#include "PlausibleLengths.h"
#include "base/Text.h"

namespace shell {

double effectiveNotchWidthInMM(double stored) { return stored == 0 ? kDefaultNotchWidthInMM : stored; }
double effectiveNotchHeightInMM(double stored) { return stored == 0 ? kDefaultNotchHeightInMM : stored; }

bool isUsableRatio(base::DoubleSize ratio) { return std::isfinite(ratio.width) && std::isfinite(ratio.height); }

base::DoubleSize fallbackRatio(double backingScaleFactor) {
  constexpr double kMillimetresPerInch = 25.4;
  const double onePixelAPoint = kFallbackDotsPerInch / kMillimetresPerInch;
  const double scaled = onePixelAPoint / backingScaleFactor;
  // A scale that would give a density no display has (0.001, 1e-300, 0, not
  // a number) is not believed, as no such density is anywhere else.
  const double pointsPerMM = isPlausibleDensity(scaled) ? scaled : onePixelAPoint;
  return {pointsPerMM, pointsPerMM};
}

NotchGeometry computeNotchGeometry(const NotchGeometryInputs& in) {
  NotchGeometry out;
  out.ratio = in.ratio;
  if (!isUsableRatio(in.ratio)) {
    if (isUsableRatio(in.systemRatio)) {
      out.fit = NotchFit::FellBackToSystemSize;
      out.ratio = in.systemRatio;
      out.log.push_back("notchWindow.updateNotch the calibration gives no finite points per mm; using the size the display reports");
    } else {
      // Some projectors and virtual displays report 0 mm: the notch gets the
      // size it has at the X server's own assumed density.
      out.fit = NotchFit::FellBackToDefaultDensity;
      out.ratio = fallbackRatio(in.backingScaleFactor);
      out.log.push_back("notchWindow.updateNotch the display reports no physical size and has no usable calibration; fitting the notch at " +
                        base::numberText(kFallbackDotsPerInch) + " dpi");
    }
  }
  const base::DoubleSize ratio = out.ratio;

  const base::DoubleRect& f = in.frame;
  // Lengths that are each plausible can still make a notch larger than its
  // display (a metre-wide notch, a tiny panel): it never passes the display,
  // so nothing draws far beyond what can be seen.
  out.bodyWidth = std::max(in.notchWidthInMM * ratio.width, kMinimumNotchPoints);
  out.indent = out.bodyWidth * kShoulderFraction;
  int width = base::truncateTowardZero(out.bodyWidth + out.indent + out.indent);
  if (f.width() > 0 && out.bodyWidth + out.indent + out.indent > f.width()) {
    out.log.push_back("notchWindow.updateNotch wider than its display! " + base::numberText(in.notchWidthInMM));
    out.bodyWidth = f.width() / (1 + 2 * kShoulderFraction);
    out.indent = out.bodyWidth * kShoulderFraction;
    width = base::truncateTowardZero(f.width());
  }
  double height = in.lockToMenuBarHeight ? in.menubarHeight
                                         : std::max(in.notchHeightInMM * ratio.height, kMinimumNotchPoints);
  if (f.height() > 0 && height > f.height()) {
    out.log.push_back("notchWindow.updateNotch higher than its display! " + base::numberText(in.notchHeightInMM));
    height = f.height();
  }
  out.cameraPointSize = {std::max(kCameraSizeInMM * ratio.width, kMinimumCameraPoints),
                         std::max(kCameraSizeInMM * ratio.height, kMinimumCameraPoints)};

  out.span = in.screenWidthInMM != 0 ? in.screenWidthInMM * ratio.width : f.width();
  out.slideX = (out.span - width) / 2 + f.x();

  int left = base::truncateTowardZero(out.slideX);
  if (left < f.x()) {
    left = base::truncateTowardZero(f.x());
    out.log.push_back("notchWindow.updateNotch too small! " + base::numberText(in.screenWidthInMM));
  } else if (static_cast<double>(left) + width > f.x() + f.width()) {
    left = base::truncateTowardZero(f.x() + f.width() - width);
    out.log.push_back("notchWindow.updateNotch too large! " + base::numberText(in.screenWidthInMM));
  }
  out.window = base::IntRect{left, base::truncateTowardZero(f.y()), width, base::truncateTowardZero(height)};
  return out;
}

}  // namespace shell
