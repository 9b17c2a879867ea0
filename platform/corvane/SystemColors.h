#pragma once
// The system's colours as the class library offers them.

#include "PackedColor.h"

namespace crv {

// The colour the system highlights selected text with.
Color HighlightColor();
// The colour that marks the control that has the keys.
Color FocusRingColor();

}  // namespace crv
