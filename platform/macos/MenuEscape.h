#pragma once
// Escape while the user tracks a menu (the menu bar's, a pop-up's) closes the
// open menus and chooses nothing, as on the home platform. GNUstep's tracking
// loop takes only mouse events, so a key pressed while a menu is open waited
// in the queue and reached the window behind once the menu closed: Escape
// then closed that window, or cancelled its sheet. Keys typed while a menu is
// open now go to the menu alone.

namespace macos {

// Hooks NSMenuView and NSApplication; safe to call more than once, and after
// the alternate menu items' hook (it chains to it).
void installMenuEscape();

}  // namespace macos
