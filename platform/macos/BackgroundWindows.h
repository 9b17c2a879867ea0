#pragma once
// A window the program shows while another program has the keyboard (an
// alert that comes on its own, the result of a check that came late) shows
// without taking it, as desktops treat a program in the background: the
// window manager is told not to focus it (its user time is 0, as the EWMH
// says) and that it asks for the user's attention, and the program does not
// give it the X focus itself either, as GNUstep would on a bare server. It
// takes the keyboard when the user comes to it: a click on it, or the window
// manager's activation. A window shown while the keyboard is in one of the
// program's windows, or nowhere, takes it as before, and so do the windows
// of a program just started from another one that kept the keyboard.

namespace macos {

// Hooks GNUstep's X display server, once it exists; safe to call again.
void installBackgroundWindows();

// Whether the X keyboard focus is in a window of another program: not in
// one of the program's windows (nor a window inside one), nor nowhere (no
// window, the root, the window manager's own, a window no longer shown).
bool anotherProgramHasTheKeyboard();

}  // namespace macos
