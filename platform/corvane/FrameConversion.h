#pragma once
// The class library's screen geometry: whole points (base::IntRect) in
// top-left coordinates of the X root, and their conversion to and from the
// native bottom-left frames (base::DoubleRect). Coming back, each field's
// fraction is dropped towards zero on its own.

#include "base/Geometry.h"

namespace crv {

// rootHeight is the height of the X root in points.
base::DoubleRect toNativeFrame(const base::IntRect& rect, double rootHeight);
base::IntRect fromNativeFrame(const base::DoubleRect& frame, double rootHeight);

}  // namespace crv
