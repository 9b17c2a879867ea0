#pragma once
// Minimising through the window manager.
//
// GNUstep draws a minimised window's icon itself, as a small window of its
// own, and withdraws the window: under a desktop's window manager that icon
// lands wherever GNUstep puts it (often off every display), the desktop's
// task list loses the window, and only the program can bring it back. A
// manager that follows EWMH iconifies windows itself and lists them; GNUstep
// asks it to when it is told that the application does not own its mini
// windows ("GSAppOwnsMiniwindow" false).

struct _XDisplay;

namespace macos {

// When an EWMH window manager runs on the display of `display` (a connection
// the caller keeps), tells GNUstep to leave minimising to it (in the
// registration domain, so that a user's own GNUstep setting still wins).
// Without a manager GNUstep keeps its own icons: nobody else would show the
// window again. Call before GNUstep connects to X.
void letWindowManagerMinimize(::_XDisplay* display);

// GNUstep puts the icon of a window it minimises itself at the bottom left of
// the whole X screen, which with displays of different heights lies below
// the shorter main display (at 0,1376 below a 1440 x 900 one): nobody could
// see it, or double-click it to show the window again. An icon that lies on
// no display goes to the bottom left of the main display, beside the icons
// there. Hooks NSWindow; safe to call more than once.
void installMiniWindowPlacement();

}  // namespace macos
