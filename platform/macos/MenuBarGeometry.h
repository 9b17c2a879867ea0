#pragma once
// GNUstep's menu bar where the displays put it: across the whole top of the
// main display, as high as that display declares its menu bar (the height
// the notch and the windows below the bar measure), and following the
// display list when it changes. GNUstep sizes the bar once, from its menu
// font and the main screen of the moment, and places it at the root's left
// edge.

namespace macos {

// Installed by the display services; safe to call more than once.
void installMenuBarGeometry();

// The height GNUstep draws the program's menu bar at (from its menu font),
// once the bar is shown; 0 before.
double shownMenuBarHeight();

// After a change of the display list: the main menu's bar takes the main
// display's width, menu-bar height and place. Nothing without a menu bar.
void fitMenuBarToDisplays();

}  // namespace macos
