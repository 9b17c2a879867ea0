#pragma once
// Tables that remember native windows by their address must forget a window
// when it goes: GNUstep releases some windows without closing them (an alert
// panel, for one), so a window's close is not enough.

#include "objc/Runtime.h"

namespace macos {

using ForgetWindow = void (*)(id window);

// Calls `forget` with every native window just before it is deallocated,
// from now on (NSWindow's dealloc is extended once). Safe to call again with
// the same function.
void forgetWindowsWhenDeallocated(ForgetWindow forget);

}  // namespace macos
