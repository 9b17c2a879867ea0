#pragma once
// The native classes of windows: CRVWindow (an NSWindow subclass) and
// CRVWindowController (every window's delegate). Both carry an instance
// variable that points back at the program window, cleared when it goes.

#include "objc/NativeGeometry.h"
#include "objc/Runtime.h"

namespace crv {

class Window;

class WindowNative {
 public:
  // A new CRVWindow (+1) for `window`, and its delegate (+1).
  static id makeWindow(Window* window, const base::DoubleRect& contentFrame, objc::NSUInteger styleMask);
  static id makeController(Window* window);
  static Window* windowOf(id nativeWindowOrController);
  // Registers CRVWindow and CRVWindowController (once).
  static void registerClasses();
  static void detach(id nativeWindow, id controller);

  // Sends windowDidChangeScreen: the way AppKit does (a notification whose
  // object is the window), for moves that GNUstep does not report.
  static void postDidChangeScreen(id nativeWindow);

  // Delegate callbacks into the window.
  static void moved(Window& window);
  static void resized(Window& window);
  static void closed(Window& window);
  static bool shouldClose(Window& window);
  static bool takesInput(const Window& window);
};

}  // namespace crv
