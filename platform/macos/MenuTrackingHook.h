#pragma once
// The one hook on GNUstep's tracking of open menus (the menu bar's, with the
// menus it opens, or a pop-up's): one replacement of NSMenuView's
// trackWithEvent: (one depth: whether a menu is open), of NSApplication's
// nextEventMatchingMask:untilDate:inMode:dequeue: and of NSWindow's
// mouseLocationOutsideOfEventStream. While a menu is open, each event the
// tracking asks for goes through its filters in this order:
//   1. Escape (MenuEscape.h): the keys waiting are the menu's; Escape closes
//      the open menus without a choice, and the tracking then gets releases
//      until it has ended. First, as nothing after Escape is the menu's.
//   2. Late clicks (LateMenuClicks.h): a press or release comes after a
//      periodic event at which the pointer counts as where the button went.
//   3. The watchers of the tracking (the open menus follow the Option key,
//      AlternateMenuItems.h) look after each event it takes.
//
// The class library's own following of menus (corvane/MenuTracking, which
// holds a choice back until its menu has closed) stays apart: it waits on
// GNUstep's announcements of a tracking's begin and end, which stand on
// macOS as on GNUstep, and a tracking that a failure ended announces no end,
// which the class library's failure recovery answers by dropping the choices
// made in it. This hook repairs GNUstep's tracking from inside its methods;
// its depth falls with the method's frame, whatever ended it.

#include <objc/runtime.h>

namespace macos {

// Replaces the three methods; safe to call more than once.
void installMenuTracking();

// Whether a menu is open: GNUstep tracks one now (in the tracking loop mode,
// ns::kEventTrackingRunLoopMode).
bool aMenuIsOpen();

// `look` runs after each event that the tracking of an open menu takes (the
// application's loop, which sends updates, waits meanwhile). Once per look.
void watchMenuTracking(void (*look)());

}  // namespace macos
