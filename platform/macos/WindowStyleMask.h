#pragma once
// Changing a window's style after it was made, on a GNUstep with or without
// setStyleMask:.

#include "objc/Runtime.h"

namespace macos {

// Where the window answers setStyleMask: it is sent; elsewhere the style is
// written into the window's own style field, the one its styleMask answers
// from (a field of an unknown type is left alone).
void setWindowStyleMask(id window, unsigned long styleMask);

// Writes the style into the window's own style field only, without
// restyling its X window, which GNUstep unmaps and maps again for that: for
// bits it draws nothing for (full screen), while a window manager is asked
// about the window. Where the field cannot be written, as setWindowStyleMask.
void markWindowStyle(id window, unsigned long styleMask);

}  // namespace macos
