#pragma once
// A click in the key window gives it the keyboard where the X focus is
// elsewhere. GNUstep asks the X server for the focus when a window becomes
// key, and a click in a window that is key already asks for nothing. When
// the server ignored that request (the focus changed later than the event
// GNUstep read last: an alert shown from a menu on a busy machine), or the
// focus moved to another window afterwards, the window stayed key in
// GNUstep's eyes while the keys went elsewhere, and clicking it changed
// nothing on a bare X server or under fluxbox. The click now asks for the
// focus itself, with the click's time: a later change of the user's still wins.

#include <objc/runtime.h>

namespace macos {

// Hooks NSWindow; safe to call more than once.
void installKeyboardOnClick();

// A click in the window that GNUstep did not see (in another program's view
// embedded in it), made at the X time `time`: the window becomes key and the
// application active, as GNUstep makes them at a click in any of its views,
// and the window takes the X focus with the click's time where it is elsewhere.
void takeTheKeyboardForClick(id nsWindow, unsigned long time);

}  // namespace macos
