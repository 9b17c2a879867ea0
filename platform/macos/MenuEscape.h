#pragma once
// Escape while the user tracks a menu (the menu bar's, a pop-up's) closes the
// open menus and chooses nothing, as on the home platform. GNUstep's tracking
// loop takes only mouse events, so a key pressed while a menu is open waited
// in the queue and reached the window behind once the menu closed: Escape
// then closed that window, or cancelled its sheet. Keys typed while a menu is
// open now go to the menu alone. A filter of the menu tracking hook
// (MenuTrackingHook.h), which makes one for each outermost tracking.

#include "macos/MenuTrackingEvents.h"

namespace macos {

class MenuEscape {
 public:
  // For the tracking of `menuView`, the outermost one tracked now (submenus
  // are tracked inside it).
  explicit MenuEscape(id menuView) : menuView_(menuView) {}

  // Takes the key events waiting for the tracking: once Escape was among
  // them, the menus are closed without a choice and the answer is a release
  // that ends the tracking, for every event the tracking asks for until it
  // has ended; nil otherwise.
  id releaseOnceEscaped(const MenuTrackingEvents& events);

 private:
  id menuView_;
  bool escaped_ = false;
};

}  // namespace macos
