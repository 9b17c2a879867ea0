#pragma once
// The program's windows front to back (NSApplication's orderedWindows, and
// GNUstep's choice of the next key window when the key window goes) as they
// stand on the screen. GNUstep reads them from the window manager's
// stacking list; without a window manager it answered the shown windows in
// the order they were made, so closing About handed the keyboard to the
// preferences window made first, hidden behind the sign-up window. Without
// that list, the X server's own stacking of its top-level windows is read.

namespace macos {

// Hooks GNUstep's X display server, once it exists; safe to call again.
void installOrderedWindows();

}  // namespace macos
