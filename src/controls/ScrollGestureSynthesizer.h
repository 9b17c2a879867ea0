#pragma once
// Scroll events with phases, made from what X gives: wheel clicks (buttons 4
// and 5) become line events without phases; smooth scrolling in points from
// a touchpad becomes a gesture. X reports neither the fingers landing nor
// their lifting, so the first precise delta begins the gesture (a began event
// with no delta, then the change), every further delta is a change, and a
// precise scroll that stops for a moment ends it. X gives no momentum. Pure:
// the pause is timed on the scheduler it is given (the main loop's, or a
// test's driven one).

#include "ScrollEventRecord.h"

#include "corvane/Scheduler.h"

#include <cstdint>
#include <functional>

namespace controls {

class ScrollGestureSynthesizer {
 public:
  // How long a precise scroll may pause before its gesture ends.
  static constexpr std::int64_t kGestureEndPauseMs = 120;

  using Deliver = std::function<void(const ScrollEventRecord&)>;

  ScrollGestureSynthesizer(crv::Scheduler& scheduler, Deliver deliver);
  ScrollGestureSynthesizer(const ScrollGestureSynthesizer&) = delete;
  ScrollGestureSynthesizer& operator=(const ScrollGestureSynthesizer&) = delete;
  ~ScrollGestureSynthesizer();

  // Wheel clicks, positive towards the top (button 4). A gesture under way
  // ends first.
  void wheelClicks(double lines);
  // A smooth-scrolling delta in points, positive towards the top.
  void preciseDelta(double points);
  // Ends a gesture under way now (the pointer left, the window closed).
  void endGesture();

  bool gestureActive() const { return active_; }

 private:
  void armEnd();

  crv::Scheduler& scheduler_;
  Deliver deliver_;
  bool active_ = false;
  crv::Scheduler::Id endTimer_ = 0;
};

}  // namespace controls
