#pragma once
// Window collection behaviour, which GNUstep ignores.

#include "objc/Runtime.h"

#include <optional>

namespace macos {

// Teaches NSWindow to keep -setCollectionBehavior: per window and answer it
// back exactly from -collectionBehavior. A window that can join all spaces
// is shown on every desktop of an EWMH window manager: its X window gets
// _NET_WM_DESKTOP 0xFFFFFFFF and _NET_WM_STATE_STICKY before it is mapped (or
// asks the window manager through the root when already mapped); both go
// again when the behaviour is cleared. Without full-screen auxiliary, a
// window is not shown over another program's full-screen window (see
// FullScreenAvoidance.h). The other behaviours are only kept. Safe to call again.
void installWindowCollectionBehavior();

// The behaviour the program gave a window (0 included); none for a window it
// never gave one.
std::optional<objc::NSUInteger> givenCollectionBehavior(id window);

// Before the display services map again a window they took off the screen:
// its desktop properties, as before GNUstep shows it.
void prepareToMapAgain(id window);

}  // namespace macos
