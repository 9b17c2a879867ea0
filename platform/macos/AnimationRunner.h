#pragma once
// Runs the property animations of views and windows from a run-loop timer
// (about 60 frames a second, only while something moves) and completes the
// groupings they belong to.

#include "TimingCurve.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace macos {

enum class AnimatedProperty { Frame, Bounds, Alpha };

struct PropertyValue {
  base::DoubleRect rect;  // frame or bounds, in the target's own coordinates
  double number = 0;  // alpha
};

// What a grouping waits for: its animations, and its own end.
struct GroupProgress {
  int pending = 0;
  bool ended = false;
  bool completed = false;
  objc::Ref completion;  // a block object
};

class AnimationRunner {
 public:
  // Moves `target` (a view or window) from its present value to `to` over
  // `duration` seconds; a duration of 0 or less sets it at once. An animation
  // of the same target and property that is running stops where it is.
  void animate(id target, AnimatedProperty property, const PropertyValue& to, double duration,
               const TimingCurve& curve, std::vector<std::shared_ptr<GroupProgress>> groups);
  void groupEnded(const std::shared_ptr<GroupProgress>& group);
  void remove(id target);
  std::size_t runningCount() const { return running_.size(); }
  void setFailureHandler(std::function<void(std::exception_ptr)> handler) { failed_ = std::move(handler); }

  // One frame at the present time; the timer's action.
  void step();

 private:
  struct Running {
    objc::Ref target;
    AnimatedProperty property;
    PropertyValue from;
    PropertyValue to;
    double start = 0;
    double duration = 0;
    TimingCurve curve;
    std::vector<std::shared_ptr<GroupProgress>> groups;
  };
  void finish(Running& animation);
  void completeDueGroups();
  void ensureTicking();
  void stopTicking();
  // Inside a catch block: hands the failure of `where` to the failure handler,
  // or reports it with its own message when there is none.
  void reportFailure(const char* where);

  std::vector<Running> running_;
  std::vector<std::shared_ptr<GroupProgress>> due_;  // ended, waiting to complete
  objc::Ref timer_;
  std::function<void(std::exception_ptr)> failed_;
};

AnimationRunner& animationRunner();

// Reads and writes the animated values of a view or window.
PropertyValue currentValue(id target, AnimatedProperty property);
void applyValue(id target, AnimatedProperty property, const PropertyValue& value);

}  // namespace macos
