/*
 * Runs the value animator. animate lists a new animator as waiting (delayed) or running and makes
 * sure the one shared timer exists. Each tick of timerAction moves due waiters to running, reports
 * each animator's eased progress to its target, and completes, repeats or ends the run. When
 * nothing is left, the timer is dropped. The listed_ flag on each animator records whether it is
 * still in one of the two lists, so removals made during a tick are honoured.
 */
#include "AnimatorEngine.h"

#include "base/Text.h"

#include <algorithm>
#include <cmath>

namespace services {

namespace {
constexpr double kMicrosecondsPerSecond = 1'000'000.0;
}  // namespace

using base::numberText;

void TKAnimator::updateAnimation(double progress) {
  if (auto live = target()) {
    live->animationUpdate(identifier, applyTiming(timing, progress), startValue, endValue, *this);
  }
}

AnimatorEngine::AnimatorEngine(AnimatorHooks hooks) : hooks_(std::move(hooks)) {}

std::shared_ptr<TKAnimator> AnimatorEngine::animate(
    const std::shared_ptr<TKAnimatableObject>& target, const std::string& identifier,
    double duration, const Variant& startValue, const Variant& endValue, double delay) {
  auto animator = std::make_shared<TKAnimator>();
  // A null target gets an animator that is never listed or timed.
  if (!target) return animator;  // refused: nothing listed, nothing timed

  animator->setTarget(target);
  animator->identifier = identifier;
  animator->startTime = hooks_.microseconds();
  animator->startValue = startValue;
  // Durations are kept in microseconds to match the clock: 0.5 s becomes 500,000.
  animator->duration = duration * kMicrosecondsPerSecond;
  animator->endValue = endValue;

  // With animations disabled, the target jumps to the end value and completes at once. The
  // animator is never listed.
  if (disableAnimations()) {
    target->animationUpdate(identifier, 1.0, animator->startValue, animator->endValue, *animator);
    target->animationCompleted(identifier, *animator);
    return animator;
  }
  if (delay > 0) {
    // Show the start value while waiting.
    target->animationUpdate(identifier, 0.0, animator->startValue, animator->endValue, *animator);
    // The animator waits until start + delay; a 2 s delay puts it 2,000,000 µs after the start.
    delayedAnimations_.emplace_back(animator->startTime + delay * kMicrosecondsPerSecond, animator);
  } else {
    currentAnimations_.push_back(animator);
  }
  animator->listed_ = true;
  // The first listed animation starts the timer; later ones share it.
  if (!timer_) startAllAnimations();
  return animator;
}

void AnimatorEngine::setGlobalFramesPerSecond(double rate) {
  // An unchanged rate is a no-op, and returns before the refusal and lock checks can log.
  if (rate == mfps_) return;
  if (!(rate > 0) || !std::isfinite(rate)) {
    if (hooks_.log) {
      hooks_.log("TKAnimator.globalFramesPerSecond refused rate:" + numberText(rate) +
                 " keptAt:" + numberText(mfps_));
    }
    return;
  }
  if (lockFPS_) {
    if (hooks_.log) {
      hooks_.log("TKAnimator.globalFramesPerSecond changing of FPS denied:" + numberText(rate) +
                 " keptAt:" + numberText(mfps_));
    }
    return;
  }
  mfps_ = rate;
  // A running timer takes the new period at once; 60 frames per second gives 16 ms.
  if (timer_) timer_->setPeriod(framePeriod(mfps_));
}

bool AnimatorEngine::disableAnimations() const {
  return hooks_.readDisableAnimations ? hooks_.readDisableAnimations() : false;
}

void AnimatorEngine::setDisableAnimations(bool disabled) {
  if (hooks_.writeDisableAnimations) hooks_.writeDisableAnimations(disabled);
}

void AnimatorEngine::startAllAnimations() {
  if (timer_) return;  // one timer, one action
  timer_ = hooks_.makeTimer([this] { timerAction(); });
  timer_->start(framePeriod(mfps_), TimerRuns::Repeatedly);
}

void AnimatorEngine::pauseAllAnimations() {
  if (!timer_) return;
  timer_->stop();
  timer_.reset();
}

std::chrono::milliseconds AnimatorEngine::timerPeriod() const {
  return timer_ ? timer_->period() : std::chrono::milliseconds{0};
}

template <typename Match>
void AnimatorEngine::removeWhere(Match match) {
  // Walks backwards, so erasing an element does not shift the indices still to be visited.
  for (auto i = delayedAnimations_.size(); i-- > 0;) {
    if (match(*delayedAnimations_[i].second)) {
      delayedAnimations_[i].second->listed_ = false;
      delayedAnimations_.erase(delayedAnimations_.begin() + static_cast<long>(i));
    }
  }
  for (auto i = currentAnimations_.size(); i-- > 0;) {
    if (match(*currentAnimations_[i])) {
      currentAnimations_[i]->listed_ = false;
      currentAnimations_.erase(currentAnimations_.begin() + static_cast<long>(i));
    }
  }
}

void AnimatorEngine::removeAnimation(const TKAnimatableObject* target, const std::string& identifier) {
  removeWhere([&](const TKAnimator& a) {
    // A gone target yields a null pointer here, so passing null removes the animations whose
    // targets have died.
    return a.target().get() == target && a.identifier == identifier;
  });
}

void AnimatorEngine::removeAllAnimations(const TKAnimatableObject* target) {
  removeWhere([&](const TKAnimator& a) { return a.target().get() == target; });
}

void AnimatorEngine::timerAction() {
  const double now = hooks_.microseconds();

  std::vector<std::shared_ptr<TKAnimator>> due;
  for (auto i = delayedAnimations_.begin(); i != delayedAnimations_.end();) {
    if (now >= i->first) {
      // The run's duration counts from the tick at which the animator became due, not from when it
      // was scheduled.
      i->second->startTime = now;
      due.push_back(i->second);
      i = delayedAnimations_.erase(i);
    } else {
      ++i;
    }
  }
  currentAnimations_.insert(currentAnimations_.end(), due.begin(), due.end());

  // The pass visits the animations running now, by identity: a notice that
  // removes or adds animations neither skips nor repeats one of them.
  const std::vector<std::shared_ptr<TKAnimator>> pass = currentAnimations_;
  std::vector<const TKAnimator*> ended;
  for (const auto& animator : pass) {
    if (!animator->listed_) continue;  // removed by an earlier notice of this pass
    // An animator whose target has gone is dropped without any notice.
    if (!animator->target()) {
      ended.push_back(animator.get());
      continue;
    }
    const double progress = runProgress(now, animator->startTime, animator->duration);
    animator->updateAnimation(progress);
    if (progress < 1.0) continue;
    // The completion notice comes before the repeat decision, so the target sees each finished
    // run.
    if (auto live = animator->target()) live->animationCompleted(animator->identifier, *animator);
    // A repeat of 0 ends the animator. A negative repeat is never counted down, so that animator
    // runs on without end.
    if (animator->repeat == 0) {
      ended.push_back(animator.get());
      continue;
    }
    animator->startTime = now;
    if (animator->repeat > 0) --animator->repeat;
    if (animator->repeatBounce) {
      // A bounce runs back: the values swap and easeIn and easeOut trade places.
      std::swap(animator->startValue, animator->endValue);
      animator->timing = bouncedTiming(animator->timing);
    }
  }
  for (const TKAnimator* gone : ended) {
    auto found = std::find_if(currentAnimations_.begin(), currentAnimations_.end(),
                              [gone](const auto& a) { return a.get() == gone; });
    // An animator already removed by a notice during this pass is not found and is skipped.
    if (found != currentAnimations_.end()) {
      (*found)->listed_ = false;
      currentAnimations_.erase(found);
    }
  }

  // Drops the timer from inside its own action, which LoopTimer allows.
  if (currentAnimations_.empty() && delayedAnimations_.empty()) pauseAllAnimations();
}

}  // namespace services
