#pragma once
// A window filling its display through the window manager.

#include <objc/runtime.h>

namespace macos {

// Asks an EWMH window manager to show the mapped window full screen (the
// whole display, without its frame) or to give it back its place. False
// where no such manager runs or the window is not on the screen: there the
// program places the window itself, as a window manager's frame and
// placement would otherwise keep a moved window below its title bar.
bool askFullScreenState(id nsWindow, bool fullScreen);

}  // namespace macos
