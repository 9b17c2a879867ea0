#pragma once
// The keyboard after the key window goes (closed, ordered out, minimised).
// GNUstep picks the next key window and sets the X focus on it while the
// window that goes is still mapped; when it is unmapped, the X server or the
// window manager moves the focus again: to the root on a bare server and
// under fluxbox, to nothing under openbox (which names the gone window
// active). GNUstep also drops every key while it has no key window, which
// it leaves so when only its menu bar is left. No window of the program had
// the keyboard, so its shortcuts did nothing until the user clicked one.
// The keyboard goes on to GNUstep's next key window, or to the program's
// frontmost window that takes keys, or to its menu bar, before the window
// that has it is unmapped; a moment later it is looked at again, and given
// back where it went nowhere (a window manager that moved it on seeing the
// unmap) or to the program's own menu bar.
// The same looks follow a window that takes keys being shown: a window
// manager that left the keyboard on the root (fluxbox, busy, with an alert
// shown at launch) or on the menu bar clicked to open the window (fluxbox)
// is asked to give it to the window.

#include <functional>
#include <objc/runtime.h>

namespace macos {

// Hooks NSWindow; safe to call more than once.
void installKeyboardAfterClose();

// A window on its way out that still shows (fading out as it closes): the
// keyboard goes on now, as when the window goes, so that what is typed
// meanwhile reaches the window that takes it next, and it passes the window
// by until the window is shown again, when `shownAgain` runs. That ends when
// the window goes or is shown again.
void passTheKeyboardOn(id nsWindow, std::function<void()> shownAgain);

}  // namespace macos
