#pragma once
// NSAnimationContext: groupings of animated changes with a duration, a timing
// function and a completion handler; NSViewAnimation: views and windows moved
// to new frames.

#include "Collections.h"
#include "Number.h"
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

class ViewAnimation : public Object {
 public:
  using Object::Object;
  // A new animation, owned by the caller, that moves `target` (a view or a
  // window) to `frame` (its superview's or the screen's coordinates).
  static objc::Ref toFrame(id target, const base::DoubleRect& frame) {
    const MutableDictionary move = MutableDictionary::make(2);
    move.setObject(target, "NSViewAnimationTargetKey");
    move.setObject(Value::withRect(frame).get(), "NSViewAnimationEndFrameKey");
    id allocated = sendToClass<"NSViewAnimation", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithViewAnimations:">(),
                                           Array::withObjects({move.get()}).get()));
  }
  void setAnimationBlockingMode(AnimationBlockingMode mode) const {
    send<void, "setAnimationBlockingMode:">(NSUInteger{mode});
  }
  void setDuration(double seconds) const { send<void, "setDuration:">(seconds); }
  // A blocking animation returns once it has ended.
  void startAnimation() const { send<void, "startAnimation">(); }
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
