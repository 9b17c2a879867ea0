#include "AnimationRunner.h"

#include "NativeBlocks.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace macos {

namespace {

constexpr double kFrameInterval = 1.0 / 60.0;

double nowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double mix(double from, double to, double t) { return from + (to - from) * t; }

objc::NSRect mixRect(const objc::NSRect& a, const objc::NSRect& b, double t) {
  return objc::makeRect(mix(a.origin.x, b.origin.x, t), mix(a.origin.y, b.origin.y, t),
                        mix(a.size.width, b.size.width, t), mix(a.size.height, b.size.height, t));
}

bool isWindow(id target) { return objc::isKindOf(target, "NSWindow"); }

void tick(id, SEL, id) { animationRunner().step(); }

Class tickerClass() {
  static const Class cls =
      objc::ClassBuilder("MacAnimationTicker", "NSObject").method("tick:", &tick, "v@:@").build();
  return cls;
}

}  // namespace

PropertyValue currentValue(id target, AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::Frame:
      return {objc::send<objc::NSRect>(target, "frame"), 0};
    case AnimatedProperty::Bounds:
      return {objc::send<objc::NSRect>(target, "bounds"), 0};
    case AnimatedProperty::Alpha:
      return {{}, objc::send<double>(target, "alphaValue")};
  }
  return {};
}

void applyValue(id target, AnimatedProperty property, const PropertyValue& value) {
  const bool window = isWindow(target);
  switch (property) {
    case AnimatedProperty::Frame:
      if (window) {
        objc::send<void>(target, "setFrame:display:", value.rect, static_cast<signed char>(1));
      } else {
        objc::send<void>(target, "setFrame:", value.rect);
        // The old place must be repainted as well as the new one.
        objc::send<void>(objc::send(target, "superview"), "setNeedsDisplay:", static_cast<signed char>(1));
      }
      break;
    case AnimatedProperty::Bounds:
      objc::send<void>(target, "setBounds:", value.rect);
      objc::send<void>(target, "setNeedsDisplay:", static_cast<signed char>(1));
      break;
    case AnimatedProperty::Alpha:
      objc::send<void>(target, "setAlphaValue:", value.number);
      if (!window) objc::send<void>(target, "setNeedsDisplay:", static_cast<signed char>(1));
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
  if (!(duration > 0)) {
    applyValue(target, property, to);
    // A grouping whose animation this change took over completes from the
    // run loop like any other, never inside the caller's change.
    if (!due_.empty()) ensureTicking();
    return;
  }
  Running animation{objc::Ref::retain(target), property, currentValue(target, property), to,
                    nowSeconds(), duration, curve, std::move(groups)};
  for (auto& group : animation.groups) ++group->pending;
  running_.push_back(std::move(animation));
  ensureTicking();
}

void AnimationRunner::groupEnded(const std::shared_ptr<GroupProgress>& group) {
  group->ended = true;
  if (group->pending == 0) {
    // Completion comes from the run loop, never inside endGrouping.
    due_.push_back(group);
    ensureTicking();
  }
}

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
    reportFailure();
  }
  if (running_.empty() && due_.empty()) stopTicking();
}

void AnimationRunner::completeDueGroups() {
  while (!due_.empty()) {
    std::shared_ptr<GroupProgress> group = due_.front();
    due_.erase(due_.begin());
    if (group->completed) continue;
    group->completed = true;
    objc::Ref completion = group->completion;
    try {
      objc::guarded([&] { invokeBlock(completion.get()); });
    } catch (...) {
      reportFailure();
    }
  }
}

void AnimationRunner::reportFailure() {
  if (failed_) {
    failed_(std::current_exception());
    return;
  }
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ViewAnimation completion failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "ViewAnimation completion failed\n");
  }
}

void AnimationRunner::ensureTicking() {
  if (timer_) return;
  static objc::Ref ticker = objc::Ref::adopt(objc::send(objc::send(tickerClass(), "alloc"), "init"));
  timer_ = objc::Ref::retain(objc::send(objc::classNamed("NSTimer"), "timerWithTimeInterval:target:selector:userInfo:repeats:",
                                        kFrameInterval, ticker.get(), objc::sel("tick:"), static_cast<id>(nil),
                                        static_cast<signed char>(1)));
  id loop = objc::send(objc::classNamed("NSRunLoop"), "currentRunLoop");
  for (const char* mode : {"NSDefaultRunLoopMode", "NSModalPanelRunLoopMode", "NSEventTrackingRunLoopMode"}) {
    objc::send<void>(loop, "addTimer:forMode:", timer_.get(), objc::nsString(mode));
  }
}

void AnimationRunner::stopTicking() {
  if (!timer_) return;
  objc::send<void>(timer_.get(), "invalidate");
  timer_.reset();
}

}  // namespace macos
