#pragma once
// Native AppKit drawing into a class-library graphics context: makes the
// context current for NSRectFill, [NSColor set] and the like, and restores
// the one before.

#include "corvane/Graphics.h"

namespace Pelkit {

// Makes the native context behind `g` the current one. False, changing
// nothing, when it already is current (then endNSDrawing is not called).
// The context keeps its own orientation: the class library's contexts run
// top-down, whatever `flipped` asks.
bool beginNSDrawing(crv::Graphics& g, bool flipped);
// Brings back the context that was current before beginNSDrawing.
void endNSDrawing(crv::Graphics& g);

}  // namespace Pelkit
