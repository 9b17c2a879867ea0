#pragma once
// A window that was given a collection behaviour without full-screen
// auxiliary (256) is not shown over another program's full-screen window,
// as the home platform keeps such a window out of a full-screen space: while
// a viewable window whose client is _NET_WM_STATE_FULLSCREEN overlaps it, its
// X window is unmapped (GNUstep still counts it as shown), and it is mapped
// again once no full-screen window overlaps it. Windows never given a
// behaviour are left alone.

#include "macos/WindowStacking.h"

namespace macos::detail {

// Applies the rule to every window of ours for a new reading of the stacking.
void keepOffFullScreens(::Display* x, const Stacking& stacking);

}  // namespace macos::detail
