#pragma once
// The value animator's class-wide state: the frame rate, the one shared tick
// timer, the waiting and the running animations. Pure: the clock, the timer,
// the setting and the log come in as hooks.

#include "LoopTimer.h"
#include "TKAnimator.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace services {

struct AnimatorHooks {
  std::function<double()> microseconds;  // the main loop's clock
  TimerFactory makeTimer;
  std::function<bool()> readDisableAnimations;
  std::function<void(bool)> writeDisableAnimations;
  std::function<void(const std::string& line)> log;
};

class AnimatorEngine {
 public:
  explicit AnimatorEngine(AnimatorHooks hooks);
  AnimatorEngine(const AnimatorEngine&) = delete;
  AnimatorEngine& operator=(const AnimatorEngine&) = delete;

  std::shared_ptr<TKAnimator> animate(const std::shared_ptr<TKAnimatableObject>& target,
                                      const std::string& identifier, double duration,
                                      const Variant& startValue, const Variant& endValue,
                                      double delay);

  double globalFramesPerSecond() const { return mfps_; }
  // A rate of 0 or less (or not a number) is refused with a log line.
  void setGlobalFramesPerSecond(double rate);
  bool lockFPS() const { return lockFPS_; }
  void setLockFPS(bool locked) { lockFPS_ = locked; }
  bool disableAnimations() const;
  void setDisableAnimations(bool disabled);

  void startAllAnimations();
  void pauseAllAnimations();
  // By target identity; a null target removes the animations whose target is gone.
  void removeAnimation(const TKAnimatableObject* target, const std::string& identifier);
  void removeAllAnimations(const TKAnimatableObject* target);

  // One frame: the timer's action.
  void timerAction();

  bool timerExists() const { return timer_ != nullptr; }
  std::chrono::milliseconds timerPeriod() const;
  std::size_t runningCount() const { return currentAnimations_.size(); }
  std::size_t waitingCount() const { return delayedAnimations_.size(); }

 private:
  template <typename Match>
  void removeWhere(Match match);

  AnimatorHooks hooks_;
  double mfps_ = 24;
  bool lockFPS_ = false;
  std::unique_ptr<LoopTimer> timer_;
  std::vector<std::pair<double, std::shared_ptr<TKAnimator>>> delayedAnimations_;
  std::vector<std::shared_ptr<TKAnimator>> currentAnimations_;
};

}  // namespace services
