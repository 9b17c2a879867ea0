#include "NativeAnimation.h"

#include "AnimationGroups.h"

#include "bridge/AppKit.h"
#include "corvane/TopLevelGuard.h"
#include "macos/ViewAnimation.h"
#include "objc/Strings.h"

namespace services {

void useViewAnimation() {
  static const bool ready = [] {
    macos::installViewAnimation();
    macos::setViewAnimationFailureHandler([](std::exception_ptr failure) { crv::reportUnhandledException(failure); });
    return true;
  }();
  (void)ready;
}

id animationContextClass() {
  useViewAnimation();
  return objc::objectOf(AppKit::NSAnimationContextClass());
}

id timingFunctionNamed(const std::string& name) {
  useViewAnimation();
  id cls = objc::objectOf(CoreAnimation::CAMediaTimingFunctionClass());
  if (auto points = customTimingCurve(name)) {
    return objc::send(cls, "functionWithControlPoints::::", points->x1, points->y1, points->x2, points->y2);
  }
  return objc::send(cls, "functionWithName:", objc::nsString(name));
}

}  // namespace services
