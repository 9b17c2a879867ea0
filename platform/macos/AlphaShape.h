#pragma once
// Windows with see-through parts on an X server without a compositor.

#include <objc/runtime.h>

namespace macos {

// Gives the window's X window a shape made of the pixels its content view
// draws with any opacity, so that fully transparent parts show what lies
// beneath instead of black. Call after each paint of a non-opaque window.
// Does nothing for a window without an X window (not yet shown).
void applyAlphaShape(id nsWindow);

// Removes the shape again (an opaque window).
void clearAlphaShape(id nsWindow);

}  // namespace macos
