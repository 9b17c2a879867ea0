#pragma once
// The interface of objects that the value animator animates. Pure.

#include "Variant.h"

#include <string>

namespace services {

class TKAnimator;

class TKAnimatableObject {
 public:
  virtual ~TKAnimatableObject() = default;
  // One frame of a run: `progress` is already shaped by the run's curve; the
  // values are passed exactly as the animation holds them.
  virtual void animationUpdate(const std::string& identifier, double progress,
                               const Variant& startValue, const Variant& endValue,
                               TKAnimator& animator) = 0;
  // The current run has ended; follows its last update (progress 1).
  virtual void animationCompleted(const std::string& identifier, TKAnimator& animator) = 0;
};

}  // namespace services
