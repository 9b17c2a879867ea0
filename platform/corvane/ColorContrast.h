#pragma once
// How well one colour reads against another: the relative luminance of an
// sRGB colour and the contrast ratio of two, as the accessibility guidelines
// for the web define them (1 for equal colours, 21 for black on white).
// Transparency is left out: each colour counts as drawn opaque.

#include "PackedColor.h"

namespace crv {

// 0 for black to 1 for white, with the sRGB channels made linear first.
double relativeLuminance(Color color);

// (lighter + 0.05) / (darker + 0.05) of the two luminances; the same
// whichever colour comes first.
double contrastRatio(Color a, Color b);

// The least contrast at which a mark that is no text (a focus ring, a
// control's outline) reads against what lies next to it.
inline constexpr double kMarkContrast = 3;

// `preferred` where it reads at `minimum` or better against `background`;
// otherwise black or white, whichever reads better there.
Color readableOn(Color background, Color preferred, double minimum = kMarkContrast);

}  // namespace crv
