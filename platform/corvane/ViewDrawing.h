#pragma once
// Puts a picture or one colour on screen inside a view's drawRect:, through
// the cairo context of GNUstep's cairo back end: replacing what is there (a
// window's content) or drawn over it (a control), top row at the top of the
// flipped view. The image representations' own road makes and destroys a
// cache window, an X window, on every draw, and cannot draw over what is
// there without it.

#include "PackedColor.h"
#include "base/Geometry.h"

namespace crv {

class Picture;

enum class PictureDrawing { Over, Replacing };

// `bounds` are the view's bounds (flipped: y down), or the part of them that
// the picture's top rows go to: the picture's top-left corner lies at the
// rectangle's, and only as much of it as the rectangle holds is drawn. Answers
// false when the current native context is not a cairo one (nothing is drawn
// then).
bool drawPictureInView(const Picture& picture, const base::DoubleRect& bounds, PictureDrawing drawing);
// The same, through the picture's native bitmap where the context is not a
// cairo one.
void putPictureInView(const Picture& picture, const base::DoubleRect& bounds, PictureDrawing drawing);

// Fills `bounds` with one colour (kClear replacing: makes it transparent)
// without a picture of the view's size: the X server fills it. Where the
// context is not a cairo one, through a picture.
void putColorInView(Color color, const base::DoubleRect& bounds, PictureDrawing drawing);

}  // namespace crv
