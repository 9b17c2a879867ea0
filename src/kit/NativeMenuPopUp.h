#pragma once
// Menus popped up at a point of a view, with the item that was chosen in
// them. The native menu class here has neither
// popUpMenuPositioningItem:atLocation:inView: nor highlightedItem; they are
// added once, built on its context-menu tracking.

#include "objc/Runtime.h"

namespace Pelkit {

// Adds the two methods to the native menu class where it lacks them.
void ensureNativeMenuPopUp();

}  // namespace Pelkit
