#pragma once
// Whether windows stacked above another cover it: pure rectangle arithmetic
// on the X root's pixels, for telling whether any part of a window can be
// seen. No platform here.

#include "base/Geometry.h"

#include <span>

namespace macos {

// True when the rectangles in `above` together cover every pixel of `window`;
// an empty window is covered.
bool coveredWhole(const base::IntRect& window, std::span<const base::IntRect> above);

}  // namespace macos
