#pragma once
// The kit's names for AppKit drawing into the class library's graphics, which
// the object bridge implements (bridge/NativeDrawing.h): its colour
// conversion draws through it.

#include "bridge/NativeDrawing.h"

namespace Pelkit {

using bridge::beginNSDrawing;
using bridge::DrawingOrigin;
using bridge::endNSDrawing;

}  // namespace Pelkit
