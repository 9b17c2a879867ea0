#pragma once
// The live display list: from the X server (RandR monitors, EDID, work area),
// or from the display-layout file named by SKELBY_DISPLAY_LAYOUT.

#include "macos/DisplayLayout.h"

namespace macos {

// Loads the display list (once) and teaches NSScreen to answer from it:
// +screens, +mainScreen, -frame, -visibleFrame, -backingScaleFactor,
// -deviceDescription, and the optional selectors that a display declares;
// -[NSWindow screen] answers the screen that holds most of the window, a
// window that lands on another display posts NSWindowDidChangeScreenNotification,
// and when the display list changes each window keeps its place on its display.
// Windows keep their collection behaviour (see installWindowCollectionBehavior).
// Starts watching for layout changes. Safe to call again. Throws
// DisplayLayoutError when the layout file is missing or malformed, before
// anything is installed.
void installDisplayServices();

// The current display list (loaded on first use; throws DisplayLayoutError
// like installDisplayServices when it cannot be loaded).
const DisplayLayout& currentDisplayLayout();

// Reads the displays again now. When they changed, the list is replaced and
// NSApplicationDidChangeScreenParametersNotification is posted (object NSApp).
// A layout file that became unreadable keeps the previous list and is logged.
// Answers whether the list changed.
bool refreshDisplays();

}  // namespace macos
