#pragma once
// Changing a window's style after it was made, on a GNUstep with or without
// setStyleMask:.

#include "objc/Runtime.h"

namespace macos {

// Where the window answers setStyleMask: it is sent; elsewhere the style is
// written into the window's own style field, the one its styleMask answers
// from (a field of an unknown type is left alone).
void setWindowStyleMask(id window, unsigned long styleMask);

}  // namespace macos
