#pragma once
// A click on a row of an open menu chooses that row however late the
// program reads it. GNUstep's tracking of a menu looks where the pointer is
// only at its periodic events, and at a button's release chooses the row it
// last found there: a program held up on a busy machine read the pointer's
// move to the row, the press and the release at once, ended the tracking on
// the row found before the move, and the click chose nothing (or, with the
// pointer gone on by then, the row it had reached). Each press and release
// of the tracking now comes after a periodic event at which the tracking
// finds the pointer where the button was pressed or released.

namespace macos {

// Hooks NSMenuView, NSApplication and NSWindow; safe to call more than once.
// Before the Escape hook of open menus (MenuEscape.h), which then sees the
// events this hook hands out.
void installLateMenuClicks();

}  // namespace macos
