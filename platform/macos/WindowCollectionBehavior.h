#pragma once
// Window collection behaviour, which GNUstep ignores.

namespace macos {

// Teaches NSWindow to keep -setCollectionBehavior: per window and answer it
// back exactly from -collectionBehavior. A window that can join all spaces
// is shown on every desktop of an EWMH window manager: its X window gets
// _NET_WM_DESKTOP 0xFFFFFFFF and _NET_WM_STATE_STICKY before it is mapped (or
// asks the window manager through the root when already mapped); both go
// again when the behaviour is cleared. The other behaviours are only kept.
// Safe to call again.
void installWindowCollectionBehavior();

}  // namespace macos
