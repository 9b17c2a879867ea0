/*
 * Sets or clears a window's EWMH full-screen state. A mapped window gets a request sent to the
 * window manager. A window the manager has not yet taken on has the state written into its own
 * _NET_WM_STATE.
 */
#include "macos/WindowFullScreenState.h"

#include "macos/NativeXWindow.h"
#include "macos/XQueries.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace macos {
namespace {

// Whether the window manager has taken the window on (ICCCM WM_STATE).
bool managed(::Display* display, Window window) {
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  // WM_STATE exists on a window only once the window manager manages it, and the property's type
  // is the WM_STATE atom itself.
  return !longProperty(display, window, wmState, wmState).empty();
}

}  // namespace

bool askFullScreenState(id nsWindow, bool fullScreen) {
  const NativeXWindow target = nativeXWindowOf(nsWindow);
  if (target.display == nullptr || !ewmhWindowManagerRuns(target.display)) return false;
  const Atom state = XInternAtom(target.display, "_NET_WM_STATE", False);
  const auto fullScreenState = static_cast<long>(XInternAtom(target.display, "_NET_WM_STATE_FULLSCREEN", False));
  if (isMapped(target.display, target.window)) {
    constexpr long kStateRemove = 0, kStateAdd = 1;
    askWindowManager(target.display, target.window, state, fullScreen ? kStateAdd : kStateRemove, fullScreenState, 0);
  }
  // A window that is mapped but not yet taken on by the manager gets both the request and the
  // property.
  if (!managed(target.display, target.window)) {
    // Not taken on yet: the manager reads the state when it does.
    std::vector<long> states = longProperty(target.display, target.window, state, XA_ATOM);
    // Removing before adding keeps the full-screen atom in the list at most once and leaves the
    // other states as they are.
    std::erase(states, fullScreenState);
    if (fullScreen) states.push_back(fullScreenState);
    XChangeProperty(target.display, target.window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
  }
  XFlush(target.display);
  return true;
}

}  // namespace macos
