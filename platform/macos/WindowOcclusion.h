#pragma once
// Windows tell whether any part of them can be seen (-occlusionState), as on
// the home platform, from the X server's stacking of windows: a window is
// visible while it is viewable, not hidden by the window manager
// (_NET_WM_STATE_HIDDEN) and not covered whole by the windows stacked above
// it. A change posts NSWindowDidChangeOcclusionStateNotification for the
// window, which its delegate hears.

#include "macos/WindowStacking.h"

namespace macos {

// NSWindowOcclusionStateVisible.
constexpr unsigned long kWindowOcclusionVisible = 1UL << 1;

// Installs -occlusionState; safe to call again. The display services call it
// and keep the states up to date.
void installWindowOcclusion();

namespace detail {
// Brings every window's state up to date with a new reading of the stacking.
void updateOcclusion(::Display* x, const Stacking& stacking);
}  // namespace detail

}  // namespace macos
