#pragma once
// The class library's keyboard focus ring as the screen shows it, for the
// tests that walk a window with Tab: inside the top and bottom edges of the
// ring's outer rectangle, two rows of its band in the system's focus colour
// (a dark one on this desktop) and, inside those, a row of its light line.
// Nothing else the program draws puts a light row inside two dark ones there.

#include "ScreenGrab.h"

namespace skelby::test {

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Whether the ring whose outer edge is `ring` (screen coordinates) shows:
// sampled at the middle of the top and bottom edges and an eighth of the
// width either side of it, clear of rounded corners.
bool focusRingAround(const ScreenImage& image, const ScreenRect& ring);

}  // namespace skelby::test
