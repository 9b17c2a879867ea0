#include "ProgressBar.h"

#include "NativeControlViews.h"
#include "objc/ns/ProgressIndicator.h"

#include <algorithm>

namespace crv {
namespace {

ns::ProgressIndicator indicatorOf(const Control& control) { return ns::ProgressIndicator(control.native()); }

}  // namespace

ProgressBar::ProgressBar(Window& window, const base::IntRect& bounds) : Control(window) {
  attachView(makeNativeView("NSProgressIndicator", bounds), bounds);
  const ns::ProgressIndicator bar = indicatorOf(*this);
  bar.setStyle(ns::ProgressIndicatorBarStyle);
  bar.setIndeterminate(false);
  bar.setMinValue(0);
  bar.setMaxValue(100);
  bar.setDoubleValue(0);
  setTabStop(false);
}

double ProgressBar::Maximum() const { return indicatorOf(*this).maxValue(); }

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
  attachView(makeNativeView("NSProgressIndicator", bounds), bounds);
  const ns::ProgressIndicator wheel = indicatorOf(*this);
  wheel.setStyle(ns::ProgressIndicatorSpinningStyle);
  wheel.setIndeterminate(true);
  wheel.setDisplayedWhenStopped(true);
  wheel.startAnimation();
  setTabStop(false);
}

ProgressWheel::~ProgressWheel() { indicatorOf(*this).stopAnimation(); }

}  // namespace crv
