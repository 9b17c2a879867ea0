#pragma once
// Open menus (the menu bar's drop-down menus, their submenus, pop-up and
// context menus) on an X server with a window manager. GNUstep shows each in
// a window of its own that the window manager manages: typed a "menu"
// window, which EWMH reserves for menus torn off the bar, and fluxbox frames
// such a window with a title bar that covers its first row. An open menu's X
// window is now unmanaged (override-redirect), as toolkits keep their menus:
// no window manager frames, places or focuses it. Its type says what it is
// (drop-down or pop-up menu), for compositing managers. The menu bar itself
// stays managed: it takes the keyboard when no other window of the program
// has it.

namespace macos {

// Hooks NSWindow; safe to call more than once.
void installMenuWindows();

}  // namespace macos
