/*
 * Installs view animation once and resolves timing functions by name, building the custom curve
 * from its control points.
 */
#include "NativeAnimation.h"

#include "AnimationGroups.h"

#include "corvane/TopLevelGuard.h"
#include "macos/ViewAnimation.h"
#include "objc/ns/AnimationContext.h"

namespace services {

void useViewAnimation() {
  // The static local is initialised only once, so the install and the handler registration happen
  // a single time.
  static const bool ready = [] {
    macos::installViewAnimation();
    macos::setViewAnimationFailureHandler([](std::exception_ptr failure) { crv::reportUnhandledException(failure); });
    return true;
  }();
  (void)ready;
}

id timingFunctionNamed(const std::string& name) {
  useViewAnimation();
  // The custom name is checked before the platform's named curves.
  if (auto points = customTimingCurve(name)) {
    return ns::MediaTimingFunction::withControlPoints(points->x1, points->y1, points->x2, points->y2).get();
  }
  return ns::MediaTimingFunction::named(name).get();
}

}  // namespace services
