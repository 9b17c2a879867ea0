#pragma once
// The media timing function class (CAMediaTimingFunction), which GNUstep
// lacks: named curves and curves from control points, as native objects.

#include "TimingCurve.h"
#include "objc/Runtime.h"

namespace macos {

// Registers the class, once.
void installTimingFunctionClass();
// The curve of a timing-function object; linear for nil or another object.
TimingCurve curveOf(id timingFunction);

}  // namespace macos
