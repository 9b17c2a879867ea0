#pragma once
// The update window's smallest and largest content size: never narrower than
// its heading needs to show whole, never larger than the largest display
// holds. Pure: no platform here.

#include "StatusLayout.h"
#include "base/Geometry.h"

#include <span>

namespace update::window {

// The smallest the window ever is: what its panels are laid out for.
inline constexpr base::IntSize kSmallestContent{400, 200};
// With no display to go by, as large as a window may be.
inline constexpr base::IntSize kLargestContent{32000, 32000};

// The window width at which the status panel shows a title `textWidth` wide
// whole, with the margins of the layout it is in (error, busy or result, told
// apart as statusLayout tells them).
int statusWidthForTitle(const StatusGeometry& status, int textWidth);

// The window width at which a title that is locked to both sides of the
// window, `titleWidth` wide in a window `windowWidth` wide, is as wide as its
// text.
int widthForStretchedTitle(int windowWidth, int titleWidth, int textWidth);

struct SizeLimits {
  base::IntSize minimum, maximum;

  friend bool operator==(const SizeLimits&, const SizeLimits&) = default;
};

// The limits for a heading that needs a window `headingWidth` wide (0 for a
// panel without one) on displays whose usable areas are `usableAreas`, for
// a window whose frame adds `decoration` to its content. The maximum is the
// content that fits the largest usable area (never below the smallest
// content); the minimum is wide enough for the heading, held to the maximum
// when no display is that wide.
SizeLimits windowSizeLimits(int headingWidth, std::span<const base::IntRect> usableAreas, base::IntSize decoration);

}  // namespace update::window
