// The value animator's class-wide operations, on the main loop's engine.

#include "AnimatorEngine.h"
#include "MainLoopTimer.h"
#include "TKAnimator.h"

#include "objc/Ref.h"
#include "objc/ns/UserDefaults.h"

namespace services {

namespace {

// The user-defaults key under which the disable switch is kept from one run to the next.
constexpr const char* kDisableKey = "corvaneAnimator.disableAnimations";

bool readDisable() {
  // The pool frees whatever the defaults call autoreleases as soon as the read ends, instead of at
  // the end of the loop pass.
  objc::AutoreleasePool pool;
  return ns::UserDefaults::standard().boolForKey(kDisableKey);
}

void writeDisable(bool disabled) {
  objc::AutoreleasePool pool;
  ns::UserDefaults::standard().setBool(disabled, kDisableKey);
}

}  // namespace

AnimatorEngine& TKAnimator::engine() {
  // A function-local static, built once on first use from the main loop's clock and timer factory,
  // the defaults reader and writer, and the system log. Every class-wide operation below only
  // forwards to this engine.
  static AnimatorEngine instance{
      AnimatorHooks{mainLoopMicroseconds, mainLoopTimers(), readDisable, writeDisable, systemLog}};
  return instance;
}

std::shared_ptr<TKAnimator> TKAnimator::animate(const std::shared_ptr<TKAnimatableObject>& target,
                                                const std::string& identifier, double duration,
                                                const Variant& startValue, const Variant& endValue,
                                                double delay) {
  // Forwards the call unchanged; the engine decides what is listed and returns the animator.
  return engine().animate(target, identifier, duration, startValue, endValue, delay);
}

double TKAnimator::globalFramesPerSecond() { return engine().globalFramesPerSecond(); }
void TKAnimator::setGlobalFramesPerSecond(double rate) { engine().setGlobalFramesPerSecond(rate); }
bool TKAnimator::lockFPS() { return engine().lockFPS(); }
void TKAnimator::setLockFPS(bool locked) { engine().setLockFPS(locked); }
bool TKAnimator::disableAnimations() { return engine().disableAnimations(); }
void TKAnimator::setDisableAnimations(bool disabled) { engine().setDisableAnimations(disabled); }
void TKAnimator::startAllAnimations() { engine().startAllAnimations(); }
void TKAnimator::pauseAllAnimations() { engine().pauseAllAnimations(); }
void TKAnimator::removeAnimation(const TKAnimatableObject* target, const std::string& identifier) {
  engine().removeAnimation(target, identifier);
}
void TKAnimator::removeAllAnimations(const TKAnimatableObject* target) { engine().removeAllAnimations(target); }

}  // namespace services
