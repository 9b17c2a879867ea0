#pragma once
// Gives a non-opaque window the shape of what it painted, so that its clear
// parts show what lies beneath on an X server without a compositor.

#include "objc/Runtime.h"

namespace crv {

void applyTransparentShape(id nativeWindow);

}  // namespace crv
