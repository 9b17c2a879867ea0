/*
 * Evaluates cubic timing curves by finding the curve parameter whose x is the given progress and
 * then taking y at that parameter. Also maps the standard names to their control points.
 */
#include "TimingCurve.h"

#include <cmath>

namespace macos {

namespace {
// One coordinate of a cubic Bézier whose end points are 0 and 1; p1 and p2 are its control
// coordinates.
double bezier(double t, double p1, double p2) {
  const double u = 1.0 - t;
  return 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t;
}
// The derivative of bezier in t, which is the divisor of each Newton step.
double bezierSlope(double t, double p1, double p2) {
  const double u = 1.0 - t;
  return 3.0 * u * u * p1 + 6.0 * u * t * (p2 - p1) + 3.0 * t * t * (1.0 - p2);
}
}  // namespace

double TimingCurve::valueAt(double x) const {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  // Find the curve parameter whose x is `x`: Newton first, bisection when the
  // slope is too flat to trust.
  double t = x;
  for (int i = 0; i < 8; ++i) {
    const double error = bezier(t, x1, x2) - x;
    if (std::fabs(error) < 1e-7) return bezier(t, y1, y2);
    const double slope = bezierSlope(t, x1, x2);
    // A slope this flat would make the Newton step overshoot far outside [0, 1].
    if (std::fabs(slope) < 1e-6) break;
    t -= error / slope;
  }
  double low = 0.0, high = 1.0;
  t = x;
  for (int i = 0; i < 60; ++i) {
    const double value = bezier(t, x1, x2);
    if (std::fabs(value - x) < 1e-9) break;
    (value < x ? low : high) = t;
    t = (low + high) / 2.0;
  }
  return bezier(t, y1, y2);
}

std::optional<TimingCurve> namedTimingCurve(const std::string& name) {
  if (name == "linear") return TimingCurve{0.0, 0.0, 1.0, 1.0};
  if (name == "easeIn") return TimingCurve{0.42, 0.0, 1.0, 1.0};
  if (name == "easeOut") return TimingCurve{0.0, 0.0, 0.58, 1.0};
  if (name == "easeInEaseOut") return TimingCurve{0.42, 0.0, 0.58, 1.0};
  if (name == "default") return TimingCurve{0.25, 0.1, 0.25, 1.0};
  return std::nullopt;
}

}  // namespace macos
