#pragma once
// Shared inside the display services: the screen objects and the watcher.

#include "macos/DisplayLayout.h"

#include <X11/Xlib.h>
#include <objc/runtime.h>

#include <cstdint>

namespace macos::detail {

// The X connection the display list is read through; null without X.
::Display* xConnection();

// NSScreen: installs the runtime methods once; (re)builds the screen objects
// for a new display list, keeping the object of every display that did not change.
void installScreenMethods();
void rebuildScreenObjects(const DisplayLayout& layout);
// The display id of one of our screen objects; 0 for nil or another object.
std::uint32_t displayIdOfScreen(id screen);
// The screen GNUstep keeps in each window and compares against when the
// window moves (announcing a display change when they differ). -screen
// stores what it answers, so the two always agree.
id storedWindowScreen(id window);
void storeWindowScreen(id window, id screen);

// Posts NSWindowDidChangeScreenNotification when a window lands on another display.
void startWindowScreenTracking();
// After the screen objects were rebuilt and before the change is announced:
// each window keeps its place on its display, or goes to the main display
// when its display is gone.
void windowsFollowTheirDisplays();

// Watches the X connection and the layout file from the main run loop.
void startDisplayWatcher();
// True when the layout file is no longer the one last read.
bool layoutFileChanged();
// The watcher's way to read the displays again: a layout file is read off the
// main thread and the displays change when the read comes back (a refused
// file keeps them); the X server's displays are read at once.
void refreshDisplaysSoon();
// True while a read of the layout file is under way.
bool readingDisplays();

// GNUstep's menu bar has been shown: on the X server's displays, which
// declare no menu bar, the displays are read again on the loop's next turn so
// that the main display declares it.
void menuBarShown();

}  // namespace macos::detail
