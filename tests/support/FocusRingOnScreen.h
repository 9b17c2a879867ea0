#pragma once
// The class library's keyboard focus ring as the screen shows it, for the
// tests that walk a window with Tab: inside the top and bottom edges of the
// ring's outer rectangle, two rows of its band and, inside those, a row of
// its line. The band stands out from what lies just outside the ring (dark
// on a light window, light on a dark one) and the line is of the band's
// opposite lightness. Nothing else the program draws puts such rows there.

#include "ScreenGrab.h"

namespace skelby::test {

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Whether the ring whose outer edge is `ring` (screen coordinates) shows:
// sampled at the middle of the top and bottom edges and an eighth of the
// width either side of it, clear of rounded corners.
bool focusRingAround(const ScreenImage& image, const ScreenRect& ring);

// How well the ring reads against what lies round it: the least contrast
// ratio (1 to 21) between the band's outer row and the pixel just outside
// the ring, at the places focusRingAround samples.
double ringContrast(const ScreenImage& image, const ScreenRect& ring);

}  // namespace skelby::test
