#pragma once
// NSAnimationContext: groupings of animated changes with a duration, a timing
// function and a completion handler; NSAnimation: a value animated over time.

#include "Object.h"
#include "objc/Ref.h"
#include "String.h"

#include <string_view>

namespace ns {

class AnimationContext : public Object {
 public:
  using Object::Object;

  static void beginGrouping() { sendToClass<"NSAnimationContext", void, "beginGrouping">(); }
  static void endGrouping() { sendToClass<"NSAnimationContext", void, "endGrouping">(); }
  // The context of the innermost open grouping.
  static AnimationContext current() {
    return AnimationContext(sendToClass<"NSAnimationContext", id, "currentContext">());
  }

  double duration() const { return send<double, "duration">(); }
  void setDuration(double seconds) const { send<void, "setDuration:">(seconds); }
  id timingFunction() const { return send<id, "timingFunction">(); }
  void setTimingFunction(id function) const { send<void, "setTimingFunction:">(function); }
  // `block` is a native block (see macos/NativeBlocks.h), run once when every
  // animation of the grouping has ended.
  // GNUstep declares the argument as its own block structure, which the
  // typed send would refuse for an object; a block is an object here.
  void setCompletionHandler(id block) const { objc::send<void>(get(), "setCompletionHandler:", block); }
};

// NSAnimationBlockingMode.
enum AnimationBlockingMode : NSUInteger {
  AnimationBlocking = 0,
  AnimationNonblocking = 1,
  AnimationNonblockingThreaded = 2,
};

// NSAnimation: a value that goes from 0 to 1 over a duration, along a curve;
// subclasses act on each step (setCurrentProgress:).
class Animation : public Object {
 public:
  using Object::Object;
  // A new animation of class `cls` (NSAnimation or a subclass), owned by the
  // caller, eased in and out; raises for a duration not above 0.
  static objc::Ref make(Class cls, double seconds) {
    id allocated = objc::send<id>(reinterpret_cast<id>(cls), objc::selector<"alloc">());
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithDuration:animationCurve:">(), seconds,
                                           NSUInteger{0}));
  }
  // Raises for a duration not above 0.
  void setDuration(double seconds) const { send<void, "setDuration:">(seconds); }
  void setAnimationBlockingMode(AnimationBlockingMode mode) const {
    send<void, "setAnimationBlockingMode:">(NSUInteger{mode});
  }
  // A blocking animation returns once it has ended.
  void startAnimation() const { send<void, "startAnimation">(); }
  // The progress along the curve, from 0 to 1.
  float currentValue() const { return send<float, "currentValue">(); }
};

// CAMediaTimingFunction: the pace of an animation. Made by the display
// services' view animation; nil before it is installed.
class MediaTimingFunction : public Object {
 public:
  using Object::Object;
  // A named curve ("default", "easeIn", ...); nil for an unknown name.
  static MediaTimingFunction named(std::string_view name) {
    return MediaTimingFunction(
        sendToClass<"CAMediaTimingFunction", id, "functionWithName:">(String::make(name).get()));
  }
  // A cubic Bézier curve from (0, 0) to (1, 1) through two control points.
  static MediaTimingFunction withControlPoints(float x1, float y1, float x2, float y2) {
    return MediaTimingFunction(
        sendToClass<"CAMediaTimingFunction", id, "functionWithControlPoints::::">(x1, y1, x2, y2));
  }
  // Control point 0 to 3 of the curve: (0, 0), the two that shape it, (1, 1).
  base::Point<float> controlPoint(NSUInteger index) const {
    float values[2] = {0, 0};
    send<void, "getControlPointAtIndex:values:">(index, static_cast<float*>(values));
    return {values[0], values[1]};
  }
};

}  // namespace ns
