#pragma once
// One time-based animation of an arbitrary value. The animator holds its
// target weakly; the running and waiting lists hold the animator, so its
// creator need not. Every animation of the application shares one repeating
// main-loop timer (see AnimatorEngine).

#include "AnimationCurves.h"
#include "TKAnimatableObject.h"
#include "Variant.h"

#include <cstdint>
#include <memory>
#include <string>

namespace services {

class AnimatorEngine;

class TKAnimator {
 public:
  std::shared_ptr<TKAnimatableObject> target() const { return mTarget.lock(); }
  void setTarget(const std::shared_ptr<TKAnimatableObject>& target) { mTarget = target; }

  Variant startValue;
  double startTime = 0;  // microseconds on the main loop's clock
  double duration = 0;   // microseconds
  Variant endValue;
  std::string identifier;
  std::int64_t repeat = 0;  // further runs: 0 none, n > 0 n more, negative without end
  std::int64_t timing = linear;
  bool repeatBounce = false;
  Variant tag;

  // The class-wide operations, on the main loop's engine (defined by the
  // services library, whose engine runs on the class library's scheduler).
  // Starts an animation: with no target nothing is listed.
  static std::shared_ptr<TKAnimator> animate(const std::shared_ptr<TKAnimatableObject>& target,
                                             const std::string& identifier, double duration,
                                             const Variant& startValue, const Variant& endValue,
                                             double delay);
  static double globalFramesPerSecond();
  static void setGlobalFramesPerSecond(double rate);
  static bool lockFPS();
  static void setLockFPS(bool locked);
  static bool disableAnimations();
  static void setDisableAnimations(bool disabled);
  static void startAllAnimations();
  static void pauseAllAnimations();
  static void removeAnimation(const TKAnimatableObject* target, const std::string& identifier);
  static void removeAllAnimations(const TKAnimatableObject* target);
  static AnimatorEngine& engine();

 private:
  friend class AnimatorEngine;
  // Shapes the progress with the run's curve and tells a live target.
  void updateAnimation(double progress);

  std::weak_ptr<TKAnimatableObject> mTarget;
  bool listed_ = false;  // in the running or waiting list
};

}  // namespace services
