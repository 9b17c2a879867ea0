#pragma once
// Geometry rules of the window utilities. Pure.

#include "base/Geometry.h"
#include "base/Text.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Pelkit {

// The index of the screen whose inside (borders excluded) holds the point;
// the highest such index, or 0 when none does. This is the rule for the
// display under a window's centre, which a dragged notch is stored on; which
// display holds a window is otherwise the one with the largest part of it
// (base::indexOfLargestOverlap). Top-left coordinates.
int screenIndexHoldingPoint(base::DoublePoint point, std::span<const base::DoubleRect> screens);

// The rows of the pin-stripe background: from `offset` modulo 4 (keeping its
// sign) every 4 points while not below `height`.
std::vector<int> pinstripeRows(int offset, int height);

// A native frame (bottom-left origin) resized from `before` to `resized`
// that keeps its top edge where it was.
base::DoubleRect keepTopEdge(const base::DoubleRect& before, const base::DoubleRect& resized);

// A content size held within a window's smallest and largest: the window
// system holds a resize there anyway, but moves the frame's origin as asked
// for the size it refused, so the edge meant to stay would drift.
base::DoubleSize withinSizeLimits(const base::DoubleSize& wanted, const base::DoubleSize& minimum,
                                  const base::DoubleSize& maximum);

// Text is wrapped by the value layer's rule, as labels and alerts wrap it.
using base::wrapLines;

}  // namespace Pelkit
