#pragma once
// The X window behind a GNUstep window.

#include <X11/Xlib.h>
#include <objc/runtime.h>

namespace macos {

struct NativeXWindow {
  ::Display* display = nullptr;  // GNUstep's own X connection
  Window window = 0;
};

// GNUstep's display server and its X connection; nil and null before the
// application has made them.
id gnustepServer();
::Display* gnustepXConnection();

// The X connection and X window that GNUstep's display server uses for the
// window; empty while the window has none (deferred, or not yet shown).
NativeXWindow nativeXWindowOf(id nsWindow);
// The same by the window's number in GNUstep's display server.
NativeXWindow nativeXWindowNumbered(long windowNumber);

// Marks the window as transient for `owner` (ICCCM WM_TRANSIENT_FOR): a
// window manager keeps it above its owner, places it over it and lists the
// two as one. Answers false while either has no X window yet.
bool setTransientFor(id nsWindow, id ownerNsWindow);

}  // namespace macos
