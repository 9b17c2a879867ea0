// The X root's height, kept apart from Screens.cpp: Xlib's macros share names
// with the class library's screen functions.
#include "macos/Displays.h"

#include <X11/Xlib.h>

#include <memory>

namespace crv {
namespace {

double queriedRootHeight() {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  return display ? XDisplayHeight(display.get(), XDefaultScreen(display.get())) : 0.0;
}

}  // namespace

double rootHeight() {
  // The display list's root, which follows the X server when a display change
  // resizes the root, and which NSScreen's frames are measured against.
  try {
    if (const double height = macos::currentDisplayLayout().rootHeight; height > 0) return height;
  } catch (const std::exception&) {
    // An unreadable layout file is reported where the display services start.
  }
  static const double queried = queriedRootHeight();
  return queried;
}

}  // namespace crv
