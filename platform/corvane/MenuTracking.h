#pragma once
// A choice made in an open menu of the menu bar runs once that menu has
// closed, as on the home platform. GNUstep performs a menu bar item while
// the menu it was chosen in is still open: an alert the choice showed (the
// Help item's) came up with the menu drawn open behind it, its row still
// highlighted, for as long as the alert stayed.

#include <functional>

namespace crv {

// Starts following GNUstep's tracking of menus; before the first menu opens
// (the menu items' native target does it when it is made). Once.
void followMenuTracking();

// Whether the user is choosing in an open menu now (GNUstep tracks it).
bool menuTracking();

// Runs `choice` at once when no menu is tracked; otherwise from the main
// loop once the tracking has ended and its menus are closed. Under the
// top-level guard either way.
void runWhenMenusClosed(std::function<void()> choice);

// A tracking that an exception ended announced no end: none is under way
// any more, and the choices made in it are dropped (EventFailureRecovery).
void forgetMenuTracking();

}  // namespace crv
