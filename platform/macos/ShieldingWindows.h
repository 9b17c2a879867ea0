#pragma once
// Windows at the shielding level (the notch's) on an X server, with or
// without a window manager and a compositing manager.
//
// A window manager would frame such a window, place it and stack it in its
// own layers, where docks, panels and full-screen windows cover it. So the X
// window of an NSWindow at or above the shielding level is unmanaged
// (override-redirect): nothing frames, places or moves it, and a keeper
// raises it again whenever another window is mapped or restacked above it
// (from the display services' reading of the stacking, WindowStacking.h).
// (GNUstep draws every window in the server's deepest true-colour visual,
// the 32-bit one with alpha wherever the server has one, so a compositing
// manager blends see-through and translucent pixels with what lies
// beneath.) A window manager shows an unmanaged window
// on every desktop; one whose collection behaviour does not join all spaces
// is hidden by the keeper while another desktop than its own is shown.

#include "macos/WindowStacking.h"

#include <X11/Xlib.h>
#include <objc/runtime.h>

namespace macos {

// Hooks NSWindow; safe to call more than once. The display services call it.
void installShieldingWindows();

// Whether the window's X window is an unmanaged shielding window now.
bool hasShieldingXWindow(id nsWindow);

namespace detail {
// For each new reading of the stacking (WindowStacking.h): raises the shown
// shielding windows when a mapped window lies above one of them, and when
// the window manager shows another desktop, hides those that belong to
// another one and shows those of this one.
void keepShieldingWindows(::Display* x, const Stacking& stacking);
// The raising alone, for a stacking whose order changed while the desktop
// shown stayed the same.
void keepShieldingWindowsOnTop(::Display* x, const Stacking& stacking);
}  // namespace detail

}  // namespace macos
