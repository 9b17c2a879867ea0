#pragma once
// What the close fade and the view animation transaction need of native
// animation: timing functions by name, and the view animation installed with
// its failures on the unhandled-failure path.

#include "objc/Runtime.h"

#include <string>

namespace services {

// Installs view animation once (groupings, animator proxies, timing
// functions) and routes a failing completion handler to the application's
// unhandled-failure path. Every user calls it before its first native call.
void useViewAnimation();

// The timing function of a name: "TKAnimationTimingEaseOutBack" is made from
// its control points, any other name is the platform's named curve (nil for
// a name the platform does not know).
id timingFunctionNamed(const std::string& name);

}  // namespace services
