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
  int border = 0;           // the top-level's border width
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
// may change the stacking (then stackingEventsTaken() is due once the queue
// is empty). A top-level's move, resize or restack is applied to the stacking
// last read, from the event alone.
bool affectsStacking(const XEvent& event);

// Hands on the stacking once the events are taken: the stacking last read
// with the moves applied, or, after any other change, the stacking read again.
void stackingEventsTaken();

// Reads the stacking again and hands it on.
void stackingChanged();

// The top-level (child of the root) that holds `window`; 0 when unknown.
Window topLevelOf(::Display* x, Window window);
// The same, from the stacking where it holds `window` as a top-level (as it
// does every window without a window manager), else from the server.
Window topLevelOf(::Display* x, const Stacking& stacking, Window window);

// The application's windows that have an X window, in its window list.
struct OurWindow {
  id window;
  NativeXWindow native;
};
std::vector<OurWindow> ourWindows();

// A window's rectangle on the root (its border left out).
base::IntRect rectOnRoot(::Display* x, Window window);
// The same, from the stacking where it holds `window` as a top-level.
base::IntRect rectOnRoot(::Display* x, const Stacking& stacking, Window window);

}  // namespace macos::detail
