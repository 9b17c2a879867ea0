#pragma once
// NSAnimationContext: groupings of animated changes with a duration, a timing
// function and a completion handler.

#include "Object.h"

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
  void setCompletionHandler(id block) const { send<void, "setCompletionHandler:">(block); }
};

}  // namespace ns
