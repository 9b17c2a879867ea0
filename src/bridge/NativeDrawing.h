#pragma once
// AppKit drawing into the class library's graphics: while a native drawing
// context is current over a graphics object, what native code draws (a
// colour set and NSRectFill, an NSImage drawn, a bezier path filled) lands in
// that graphics object's pixels, inside its clip and its coordinates.

#include "corvane/Graphics.h"

namespace bridge {

// Where native code's origin lies: the native bottom-left, or the graphics
// object's own top-left (a flipped context).
enum class DrawingOrigin { BottomLeft, TopLeft };

// Makes a native graphics context over `g` the current one, with native
// coordinates from `origin`. False when native drawing over `g` is already
// current (nothing changes then) or cannot be made; the caller then draws
// nothing natively and does not call endNSDrawing.
bool beginNSDrawing(crv::Graphics& g, DrawingOrigin origin);

// Brings back the native context that was current before the matching
// beginNSDrawing, and the graphics object's own drawing state.
void endNSDrawing(crv::Graphics& g);

}  // namespace bridge
