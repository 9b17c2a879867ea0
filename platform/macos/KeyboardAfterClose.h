#pragma once
// The keyboard after the key window goes (closed, ordered out, minimised).
// GNUstep picks the next key window and sets the X focus on it while the
// window that goes is still mapped; when it is unmapped, the X server or the
// window manager moves the focus again: to the root on a bare server and
// under fluxbox, to nothing under openbox (which names the gone window
// active). No window of the program had the keyboard, so its shortcuts did
// nothing until the user clicked one. A moment after the key window goes,
// the keyboard goes back to GNUstep's new key window, or to the program's
// frontmost window that takes keys, or to its menu bar; unless it went
// somewhere meanwhile (another program's window, one of the program's).
// The same looks follow a window that takes keys being shown: a window
// manager that left the keyboard on the root (fluxbox, busy, with an alert
// shown at launch) is asked to give it to the window.
// A window whose embedded view of another program has the keyboard (the
// sign-up page) counts as the key window here, though GNUstep no longer
// counts it so.

namespace macos {

// Hooks NSWindow; safe to call more than once.
void installKeyboardAfterClose();

}  // namespace macos
