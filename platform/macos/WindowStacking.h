#pragma once
// The windows of the X server as the display services see them, bottom to
// top: where each top-level window is, whether it is viewable, and what its
// client asks the window manager for (_NET_WM_STATE hidden, full screen).
// Read on the display services' own X connection whenever the root's
// children or a client's state change, and handed to the window occlusion
// and to the full-screen avoidance.

#include "base/Geometry.h"
#include "macos/NativeXWindow.h"

#include <X11/Xlib.h>

#include <vector>

namespace macos::detail {

struct StackedWindow {
  Window topLevel = 0;      // a child of the root (a window manager's frame, or the window itself)
  Window client = 0;        // the application's window inside it
  base::IntRect frame;      // the top-level's rectangle on the root, border included
  bool viewable = false;    // mapped, and every ancestor mapped
  bool inputOutput = true;  // an InputOnly window covers nothing
  bool hidden = false;      // _NET_WM_STATE_HIDDEN (minimised)
  bool fullScreen = false;  // _NET_WM_STATE_FULLSCREEN
};

using Stacking = std::vector<StackedWindow>;

// Selects, on the display services' connection, the root's structure events
// and reads the stacking once. Called when the display services start.
void startWindowStacking();

// From the display watcher, for each event of that connection: true when it
// may change the stacking (then stackingChanged() is due once the queue is empty).
bool affectsStacking(const XEvent& event);

// Reads the stacking again and hands it on.
void stackingChanged();

// The top-level (child of the root) that holds `window`; 0 when unknown.
Window topLevelOf(::Display* x, Window window);

// The application's windows that have an X window, in its window list.
struct OurWindow {
  id window;
  NativeXWindow native;
};
std::vector<OurWindow> ourWindows();

// A window's rectangle on the root (its border left out).
base::IntRect rectOnRoot(::Display* x, Window window);

}  // namespace macos::detail
