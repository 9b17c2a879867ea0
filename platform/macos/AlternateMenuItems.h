#pragma once
// Alternate menu items: an item marked alternate (setAlternate: YES) stands in
// for the item right before it (same key equivalent, without Option) while
// Option is held. GNUstep keeps the flag but shows both items always; this
// takes the item not wanted out of its native menu each time the menu is
// updated (before it is shown, and after every event while it is up) and
// before a menu looks for a key equivalent, so both shortcuts keep working.

#include <objc/runtime.h>

namespace macos {

// Hooks NSMenu; safe to call more than once.
void installAlternateMenuItems();

// Shows the alternates of `menu` (and hides the items they stand for) when
// `optionHeld`, the other way round otherwise. Items of the menu that another
// owner removes meanwhile are never put back.
void showAlternateMenuItems(id menu, bool optionHeld);

// Whether an Option (Alt) key is held now, asked of the X server.
bool optionKeyHeld();

}  // namespace macos
