#pragma once
// Gives a non-opaque window the shape of what it painted, so that its clear
// parts show what lies beneath on an X server without a compositor.

#include "base/Geometry.h"
#include "objc/Runtime.h"

#include <vector>

namespace crv {

// `shown`: the rectangles of the window's content (points, top-left) that
// its views' paints did not leave wholly transparent.
void applyTransparentShape(id nativeWindow, const std::vector<base::IntRect>& shown);

}  // namespace crv
