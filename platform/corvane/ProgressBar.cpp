/*
 * Registers a subclass of NSProgressIndicator that remembers whether animation was asked for and
 * runs GNUstep's timer only while that wish stands and the view is not hidden; ProgressBar and
 * ProgressWheel both make their views from it. Its startAnimation: and stopAnimation: only record
 * the wish and its setHidden: calls the superclass first; all three then call followVisibility,
 * which sends the superclass's own start or stop only when the running state must change.
 */
#include "ProgressBar.h"

#include "NativeControlViews.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/ProgressIndicator.h"

#include <algorithm>

namespace crv {
namespace {

// Holds the address of wantedMark while animation is wanted and null otherwise; wantedMark serves
// only as a non-null marker.
constexpr const char* kWantedIvar = "crvAnimationWanted";
char wantedMark;

ns::ProgressIndicator indicatorOf(const Control& control) { return ns::ProgressIndicator(control.native()); }

// GNUstep's animation is a repeating timer that runs whether the indicator
// shows or not: the indicator animates only while it is asked to and is not
// hidden itself.
bool animating(id self) { return *static_cast<BOOL*>(objc::ivarAddress(self, "_isRunning")) != NO; }

// The messages go to the superclass, so they neither pass through the overrides nor change the
// recorded wish, and the check against _isRunning keeps a start or stop from being sent twice.
void followVisibility(id self) {
  const bool run = objc::ivarPointer(self, kWantedIvar) != nullptr && !ns::View(self).isHidden();
  if (run == animating(self)) return;
  objc::sendSuper<void, id>(self, objc::classNamed("NSProgressIndicator"),
                            objc::sel(run ? "startAnimation:" : "stopAnimation:"), id{nil});
}

void startAnimation(id self, SEL, id) {
  objc::setIvarPointer(self, kWantedIvar, &wantedMark);
  followVisibility(self);
}

void stopAnimation(id self, SEL, id) {
  objc::setIvarPointer(self, kWantedIvar, nullptr);
  followVisibility(self);
}

// The superclass runs first so that isHidden already gives the new value when followVisibility
// reads it.
void setHidden(id self, SEL selector, BOOL hidden) {
  objc::sendSuper<void, BOOL>(self, objc::classNamed("NSProgressIndicator"), selector, hidden);
  followVisibility(self);
}

// Built once, on the first call.
Class indicatorClass() {
  static Class cls = objc::ClassBuilder("CRVProgressIndicator", "NSProgressIndicator")
                         .pointerIvar(kWantedIvar)
                         .method("startAnimation:", &startAnimation)
                         .method("stopAnimation:", &stopAnimation)
                         .method("setHidden:", &setHidden)
                         .build();
  return cls;
}

}  // namespace

ProgressBar::ProgressBar(Window& window, const base::IntRect& bounds) : Control(window) {
  attachView(makeNativeView(indicatorClass(), bounds), bounds);
  const ns::ProgressIndicator bar = indicatorOf(*this);
  bar.setStyle(ns::ProgressIndicatorBarStyle);
  bar.setIndeterminate(false);
  bar.setMinValue(0);
  bar.setMaxValue(100);
  bar.setDoubleValue(0);
  setTabStop(false);
}

ProgressBar::~ProgressBar() { indicatorOf(*this).stopAnimation(); }

double ProgressBar::Maximum() const { return indicatorOf(*this).maxValue(); }

// A negative maximum becomes 0, and the value is clamped again: a value of 80 with setMaximum(50)
// becomes 50.
void ProgressBar::setMaximum(double maximum) {
  const ns::ProgressIndicator bar = indicatorOf(*this);
  bar.setMaxValue(std::max(maximum, 0.0));
  bar.setDoubleValue(std::clamp(bar.doubleValue(), 0.0, bar.maxValue()));
}

double ProgressBar::Value() const { return indicatorOf(*this).doubleValue(); }

void ProgressBar::setValue(double value) {
  const ns::ProgressIndicator bar = indicatorOf(*this);
  bar.setDoubleValue(std::clamp(value, 0.0, bar.maxValue()));
}

bool ProgressBar::Indeterminate() const { return indicatorOf(*this).isIndeterminate(); }

// These calls reach the overrides, so a hidden bar made indeterminate records the wish and starts
// its timer only once it is shown.
void ProgressBar::setIndeterminate(bool indeterminate) {
  const ns::ProgressIndicator bar = indicatorOf(*this);
  bar.setIndeterminate(indeterminate);
  if (indeterminate) {
    bar.startAnimation();
  } else {
    bar.stopAnimation();
  }
}

ProgressWheel::ProgressWheel(Window& window, const base::IntRect& bounds) : Control(window) {
  attachView(makeNativeView(indicatorClass(), bounds), bounds);
  const ns::ProgressIndicator wheel = indicatorOf(*this);
  wheel.setStyle(ns::ProgressIndicatorSpinningStyle);
  wheel.setIndeterminate(true);
  wheel.setDisplayedWhenStopped(true);
  wheel.startAnimation();
  setTabStop(false);
}

ProgressWheel::~ProgressWheel() { indicatorOf(*this).stopAnimation(); }

}  // namespace crv
