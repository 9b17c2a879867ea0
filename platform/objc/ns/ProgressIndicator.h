/*
 * Typed view over an NSProgressIndicator that adds the style, the value range, the current value
 * and animation control to View's messages. Each member sends one message, and booleans cross as
 * BOOL through objc::toBOOL.
 */
#pragma once
// NSProgressIndicator: progress bars and spinning wheels.

#include "View.h"

namespace ns {

// NSProgressIndicatorStyle (an unsigned int here).
enum ProgressIndicatorStyle : unsigned int {
  ProgressIndicatorBarStyle = 0,
  ProgressIndicatorSpinningStyle = 1,
};

class ProgressIndicator : public View {
 public:
  using View::View;

  // The style crosses as the enum's underlying unsigned int.
  void setStyle(ProgressIndicatorStyle style) const { send<void, "setStyle:">(style); }
  bool isIndeterminate() const { return send<BOOL, "isIndeterminate">() != NO; }
  void setIndeterminate(bool indeterminate) const { send<void, "setIndeterminate:">(objc::toBOOL(indeterminate)); }
  double minValue() const { return send<double, "minValue">(); }
  void setMinValue(double value) const { send<void, "setMinValue:">(value); }
  double maxValue() const { return send<double, "maxValue">(); }
  void setMaxValue(double value) const { send<void, "setMaxValue:">(value); }
  double doubleValue() const { return send<double, "doubleValue">(); }
  void setDoubleValue(double value) const { send<void, "setDoubleValue:">(value); }
  // Whether the indicator stays visible while it is not animating.
  void setDisplayedWhenStopped(bool displayed) const {
    send<void, "setDisplayedWhenStopped:">(objc::toBOOL(displayed));
  }
  // The native action selectors take a sender argument, so nil is passed for it.
  void startAnimation() const { send<void, "startAnimation:">(id{nil}); }
  void stopAnimation() const { send<void, "stopAnimation:">(id{nil}); }
};

}  // namespace ns
