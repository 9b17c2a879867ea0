#pragma once
// AppKit's animation effect at a point (NSShowAnimationEffect), which GNUstep
// lacks: the poof that marks an item vanishing. A small grey puff
// appears at the point above every window and shrinks into it over a quarter
// of a second, then goes away. It takes no mouse events and needs no owner.

#include "objc/ns/View.h"

namespace macos {

// How long the puff takes to shrink away, in seconds.
inline constexpr double kPoofDuration = 0.25;
// The puff's size at its start, in points.
inline constexpr double kPoofSize = 48;

// Shows the puff at a point of a view (the view's own coordinates). A view
// that is in no window shows nothing.
void showPoofAt(const ns::View& view, const base::DoublePoint& point);

}  // namespace macos
