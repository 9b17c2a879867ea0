/*
 * Converts integer top-left rectangles into native bottom-left frames and back, flipping y against
 * the root's height.
 */
#include "Geometry.h"

#include <cmath>
#include <limits>

namespace crv {

int truncateCoordinate(double value) {
  // NaN has no integer value, so it becomes 0; values beyond int's range clamp to its ends instead
  // of overflowing the cast.
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (t <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

NativeFrame toNativeFrame(const Rect& rect, double rootHeight) {
  // The frame's y is the rectangle's bottom edge measured up from the root's bottom: root 800, top
  // 100, height 50 gives y 650.
  return NativeFrame{double(rect.left), rootHeight - rect.top - rect.height, double(rect.width),
                     double(rect.height)};
}

Rect fromNativeFrame(const NativeFrame& frame, double rootHeight) {
  // Each field is truncated on its own: frame y 650.7 and height 50 in root 800 give top 99.3,
  // which becomes 99.
  return Rect{truncateCoordinate(frame.x), truncateCoordinate(rootHeight - frame.y - frame.height),
              truncateCoordinate(frame.width), truncateCoordinate(frame.height)};
}

}  // namespace crv
