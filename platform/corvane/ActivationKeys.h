#pragma once
// The keys that act on the control that has the keyboard focus as a click on
// it does: the space bar, and Return or Enter (a window's default button
// takes Return before the focused control sees it). Keys as a key event's
// characters give them.

#include <string_view>

namespace crv {

inline bool isReturnKey(std::string_view key) { return key == "\r" || key == "\x03"; }

inline bool isActivationKey(std::string_view key) { return key == " " || isReturnKey(key); }

}  // namespace crv
