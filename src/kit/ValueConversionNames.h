#pragma once
// The kit's names for the conversions between native objects and program
// values, which the object bridge implements (bridge/ValueConversion.h) so
// that its own modules convert without reaching up to the kit.

#include "bridge/ValueConversion.h"

namespace Pelkit {

using bridge::CGFloatConstant;
using bridge::constantPointer;
using bridge::CorvaneValue;
using bridge::corvaneColorFromNSColor;
using bridge::NSAttributedString;
using bridge::NSColor;

}  // namespace Pelkit
