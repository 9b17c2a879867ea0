#pragma once
// Cubic timing curves through (0,0), two control points and (1,1), as named
// media timing functions describe them. Pure: no platform here.

#include <optional>
#include <string>

namespace macos {

struct TimingCurve {
  double x1 = 0, y1 = 0, x2 = 1, y2 = 1;  // linear by default
  // The curve's value at linear progress t in [0, 1].
  double valueAt(double t) const;
};

// The standard named curves: "linear", "easeIn", "easeOut", "easeInEaseOut"
// and "default"; none for any other name.
std::optional<TimingCurve> namedTimingCurve(const std::string& name);

}  // namespace macos
