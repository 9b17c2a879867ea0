/*
 * Runs property animations of windows and views from a repeating 60 Hz run-loop timer on one
 * shared runner. animate records a Running entry from the property's current value to the target
 * value. step blends each entry with its timing curve and applies it. Finished or replaced entries
 * lower their groupings' pending counts. A grouping's completion block runs once, from a tick,
 * after the grouping has ended and no animation still counts toward it. The timer starts on demand
 * and stops when nothing runs and no completion is due.
 */
#include "AnimationRunner.h"

#include "NativeBlocks.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/ns/RunLoop.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace macos {

namespace {

// About 16.7 ms between ticks.
constexpr double kFrameInterval = 1.0 / 60.0;

// Only differences of these values are used, so the steady clock's epoch does not matter.
double nowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// t = 0 gives from and t = 1 gives to; from 10 to 30 at t = 0.25 gives 15.
double mix(double from, double to, double t) { return from + (to - from) * t; }

base::DoubleRect mixRect(const base::DoubleRect& a, const base::DoubleRect& b, double t) {
  return {mix(a.x(), b.x(), t), mix(a.y(), b.y(), t), mix(a.width(), b.width(), t), mix(a.height(), b.height(), t)};
}

bool isWindow(id target) { return objc::isKindOf(target, "NSWindow"); }

// The timer passes itself as the argument, which is ignored; every tick steps the shared runner.
void tick(id, SEL, id) { animationRunner().step(); }

// The class is built once, on first use.
Class tickerClass() {
  static const Class cls =
      objc::ClassBuilder("MacAnimationTicker", "NSObject").method("tick:", &tick).build();
  return cls;
}

}  // namespace

// Frame and Bounds fill the rect, and Alpha fills the number; the other part stays zero.
PropertyValue currentValue(id target, AnimatedProperty property) {
  // Windows and views answer these alike.
  const ns::View view(target);
  switch (property) {
    case AnimatedProperty::Frame:
      return {view.frame(), 0};
    case AnimatedProperty::Bounds:
      return {view.bounds(), 0};
    case AnimatedProperty::Alpha:
      return {{}, view.alphaValue()};
  }
  return {};
}

void applyValue(id target, AnimatedProperty property, const PropertyValue& value) {
  const bool window = isWindow(target);
  const ns::View view(target);
  switch (property) {
    case AnimatedProperty::Frame:
      if (window) {
        ns::Window(target).setFrame(value.rect, true);
      } else {
        view.setFrame(value.rect);
        // The old place must be repainted as well as the new one.
        view.superview().setNeedsDisplay();
      }
      break;
    case AnimatedProperty::Bounds:
      view.setBounds(value.rect);
      view.setNeedsDisplay();
      break;
    case AnimatedProperty::Alpha:
      if (window) {
        ns::Window(target).setAlphaValue(value.number);
      } else {
        view.setAlphaValue(value.number);
        view.setNeedsDisplay();
      }
      break;
  }
}

AnimationRunner& animationRunner() {
  static AnimationRunner runner;
  return runner;
}

void AnimationRunner::animate(id target, AnimatedProperty property, const PropertyValue& to,
                              double duration, const TimingCurve& curve,
                              std::vector<std::shared_ptr<GroupProgress>> groups) {
  if (target == nil) return;
  // A newer change of the same property takes over from where the older one is.
  for (auto i = running_.begin(); i != running_.end();) {
    if (i->target.get() == target && i->property == property) {
      Running stopped = std::move(*i);
      i = running_.erase(i);
      finish(stopped);
    } else {
      ++i;
    }
  }
  // Written as a negation so that a NaN duration also applies at once; no entry is made, so the
  // groups are not counted.
  if (!(duration > 0)) {
    applyValue(target, property, to);
    // A grouping whose animation this change took over completes from the
    // run loop like any other, never inside the caller's change.
    if (!due_.empty()) ensureTicking();
    return;
  }
  Running animation{objc::Ref::retain(target), property, currentValue(target, property), to,
                    nowSeconds(), duration, curve, std::move(groups)};
  // Each animation raises each of its groups' pending count by one, and finish lowers it again.
  for (auto& group : animation.groups) ++group->pending;
  running_.push_back(std::move(animation));
  ensureTicking();
}

void AnimationRunner::groupEnded(const std::shared_ptr<GroupProgress>& group) {
  group->ended = true;
  // If animations are still pending, the finish of the last one queues the group instead.
  if (group->pending == 0) {
    // Completion comes from the run loop, never inside endGrouping.
    due_.push_back(group);
    ensureTicking();
  }
}

// Stops every animation of the target where it stands, without applying end values.
void AnimationRunner::remove(id target) {
  std::vector<Running> stopped;
  for (auto i = running_.begin(); i != running_.end();) {
    if (i->target.get() == target) {
      stopped.push_back(std::move(*i));
      i = running_.erase(i);
    } else {
      ++i;
    }
  }
  for (auto& animation : stopped) finish(animation);
  if (!due_.empty()) ensureTicking();
}

void AnimationRunner::finish(Running& animation) {
  for (auto& group : animation.groups) {
    // A group becomes due only when both conditions hold, whichever comes last.
    if (--group->pending == 0 && group->ended) due_.push_back(group);
  }
}

void AnimationRunner::step() {
  try {
    const double now = nowSeconds();
    // Setting a value may start or stop animations: work on this frame's list.
    std::vector<Running> frame = std::move(running_);
    running_.clear();
    std::vector<Running> ended;
    for (auto& animation : frame) {
      // Started 0.1 s ago with a duration of 0.4 s, p is 0.25. At p of 1 or more, t is exactly 1,
      // so the end value is set exactly.
      const double p = std::min(1.0, (now - animation.start) / animation.duration);
      const double t = p >= 1.0 ? 1.0 : animation.curve.valueAt(p);
      const PropertyValue value{mixRect(animation.from.rect, animation.to.rect, t),
                                mix(animation.from.number, animation.to.number, t)};
      applyValue(animation.target.get(), animation.property, value);
      (p >= 1.0 ? ended : running_).push_back(std::move(animation));
    }
    for (auto& animation : ended) finish(animation);
    completeDueGroups();
  } catch (...) {
    reportFailure("view animation: a step of the running animations");
  }
  // Checked even after a failure, so the timer stops once nothing is left.
  if (running_.empty() && due_.empty()) stopTicking();
}

void AnimationRunner::completeDueGroups() {
  while (!due_.empty()) {
    std::shared_ptr<GroupProgress> group = due_.front();
    due_.erase(due_.begin());
    // A group queued more than once runs its completion only once.
    if (group->completed) continue;
    group->completed = true;
    // The copy keeps the block alive while it runs.
    objc::Ref completion = group->completion;
    try {
      objc::guarded([&] { invokeBlock(completion.get()); });
    } catch (...) {
      reportFailure("view animation: a grouping's completion handler");
    }
  }
}

// A failure handler that has been set receives the exception; otherwise the common callback
// reporter is used.
void AnimationRunner::reportFailure(const char* where) {
  if (failed_) {
    failed_(std::current_exception());
    return;
  }
  objc::reportCallbackFailure(where);
}

void AnimationRunner::ensureTicking() {
  if (timer_) return;
  // One ticker object serves every timer the runner makes.
  static objc::Ref ticker = objc::Ref::adopt(objc::allocInit(tickerClass()));
  const ns::Timer timer = ns::Timer::make(kFrameInterval, ticker.get(), objc::sel("tick:"), true);
  timer_ = objc::Ref::retain(timer.get());
  ns::RunLoop::current().addTimer(timer);
}

void AnimationRunner::stopTicking() {
  if (!timer_) return;
  ns::Timer(timer_.get()).invalidate();
  // Resetting lets the next ensureTicking make a new timer.
  timer_.reset();
}

}  // namespace macos
