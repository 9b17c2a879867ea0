#pragma once
// Windows with see-through parts on an X server without a compositor.

#include "base/Geometry.h"

#include <objc/runtime.h>

#include <vector>

namespace macos {

// Gives the window's X window the shape of `shown`, rectangles of its content
// view (points, top-left) that its drawing did not leave wholly transparent,
// so that the other parts show what lies beneath instead of black. Call after
// each paint of a non-opaque window. Does nothing for a window without an X
// window (not yet shown).
void applyWindowShape(id nsWindow, const std::vector<base::IntRect>& shown);

// Removes the shape again (an opaque window).
void clearAlphaShape(id nsWindow);

}  // namespace macos
