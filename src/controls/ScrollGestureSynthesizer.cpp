/*
 * Converts wheel clicks and precise deltas into scroll events with phases: a precise delta opens a
 * gesture and restarts the pause timer, and the timer firing, a wheel click or endGesture closes
 * it with one ended event.
 */
#include "ScrollGestureSynthesizer.h"

namespace controls {

ScrollGestureSynthesizer::ScrollGestureSynthesizer(crv::Scheduler& scheduler, Deliver deliver)
    : scheduler_(scheduler), deliver_(std::move(deliver)) {}

ScrollGestureSynthesizer::~ScrollGestureSynthesizer() {
  // A pending pause timer must not fire into a destroyed synthesizer.
  if (endTimer_ != 0) scheduler_.cancel(endTimer_);
}

void ScrollGestureSynthesizer::wheelClicks(double lines) {
  endGesture();
  deliver_({.deltaY = lines});
}

void ScrollGestureSynthesizer::preciseDelta(double points) {
  const ScrollEventRecord touchpad{.precise = true, .subtype = kTouchpadScrollSubtype};
  if (!active_) {
    active_ = true;
    ScrollEventRecord began = touchpad;
    began.phase = ScrollPhase::began;
    deliver_(began);
  }
  armEnd();
  ScrollEventRecord changed = touchpad;
  changed.deltaY = points;
  changed.phase = ScrollPhase::changed;
  deliver_(changed);
}

void ScrollGestureSynthesizer::endGesture() {
  if (endTimer_ != 0) {
    scheduler_.cancel(endTimer_);
    endTimer_ = 0;
  }
  if (!active_) return;
  active_ = false;
  deliver_({.precise = true, .subtype = kTouchpadScrollSubtype, .phase = ScrollPhase::ended});
}

void ScrollGestureSynthesizer::armEnd() {
  if (endTimer_ != 0) scheduler_.cancel(endTimer_);
  // The timer clears its id first, so endGesture does not cancel a timer that has already fired.
  endTimer_ = scheduler_.schedule(kGestureEndPauseMs, 0, [this] {
    endTimer_ = 0;
    endGesture();
  });
}

}  // namespace controls
