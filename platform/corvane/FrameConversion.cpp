/*
 * Converts integer top-left rectangles into native bottom-left frames and back, flipping against
 * the root's height and truncating the fractions on the way back.
 */
#include "FrameConversion.h"

namespace crv {

base::DoubleRect toNativeFrame(const base::IntRect& rect, double rootHeight) {
  return base::toBottomLeft(rect.toType<double>(), rootHeight);
}

base::IntRect fromNativeFrame(const base::DoubleRect& frame, double rootHeight) {
  return base::toTopLeft(frame, rootHeight).truncated();
}

}  // namespace crv
