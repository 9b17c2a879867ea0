#pragma once
// The displays, in the order of NSScreen.screens (0 is the main display, the
// one with the menu bar), in top-left screen coordinates.

#include "FrameConversion.h"
#include "objc/Runtime.h"

namespace crv {

struct Screen {
  int index = 0;
  base::IntRect bounds;     // Left, Top, Width, Height
  base::IntRect available;  // the usable area (without menu bar and panels)
  double scaleFactor = 1;
  id native = nil;  // the NSScreen (not retained)
};

int screenCount();
Screen screenAt(int index);  // OutOfBoundsException outside 0..count-1
// The same under the class library's names. Xlib defines macros called
// ScreenCount; code that includes Xlib uses the names above.
inline int ScreenCount() { return screenCount(); }
inline Screen ScreenAt(int index) { return screenAt(index); }

// The height of the X root in points: what converts between top-left
// coordinates and native bottom-left frames.
double rootHeight();

// The same conversions on the current root.
base::DoubleRect toNativeFrame(const base::IntRect& rect);
base::IntRect fromNativeFrame(const base::DoubleRect& frame);

}  // namespace crv
