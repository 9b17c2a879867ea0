#pragma once
// An open pop-up or pull-down menu's window is as tall as the rows it draws.
// GNUstep sizes that window as if every row were as tall as an item, while
// the rows have heights of their own (separators are thin lines here), and
// a pull-down's first row, its face, is never drawn in the open menu yet kept
// its place at the top: the window's part above the drawn rows stayed
// unpainted, a black band over the button's lower edge, with a blank row
// below it. The face row now takes no room, and the window takes the
// height of its rows, keeping the edge that lies against the button.

namespace macos {

// Hooks NSMenuView; safe to call more than once.
void installPopUpMenuFrames();

}  // namespace macos
