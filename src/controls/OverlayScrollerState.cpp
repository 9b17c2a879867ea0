/*
 * Keeps the overlay style flags and the fade countdown. It acts on the scroll bar only through its
 * Surface and through one repeating scheduler timer.
 */
#include "OverlayScrollerState.h"

namespace controls {

OverlayScrollerState::OverlayScrollerState(crv::Scheduler& scheduler, Surface surface)
    : scheduler_(scheduler), surface_(std::move(surface)) {}

// Cancelling here stops the timer's callback from running on a destroyed state.
OverlayScrollerState::~OverlayScrollerState() { dropTimer(); }

void OverlayScrollerState::setStyle(AppKit::NSScrollerStyleValue style) {
  style_ = style;
  // The system preference is read only for followSystem; for every other style it goes in as
  // false.
  const bool prefersOverlay =
      style == AppKit::NSScrollerStyleValue::followSystem && surface_.systemPrefersOverlay();
  // The current flags are passed in, so a style outside the four keeps the flags it had.
  flags_ = scrollerFlagsFor(style, prefersOverlay, flags_);
  surface_.styleChanged();
  surface_.redraw();
  flash();
}

void OverlayScrollerState::show() {
  if (surface_.visible() && surface_.maximum() > 0) surface_.makeOpaque();
}

void OverlayScrollerState::hide() {
  if (!flags_.overlaysContent || !surface_.visible()) return;
  // One repeating timer: a later hide restarts its countdown.
  dropTimer();
  timer_ = scheduler_.schedule(kFadeDelayMs, kFadeDelayMs, [this] { fadeTimerFired(); });
}

void OverlayScrollerState::positionChanged() {
  if (surface_.maximum() > 0) flash();
}

void OverlayScrollerState::close() { dropTimer(); }

void OverlayScrollerState::fadeTimerFired() {
  // The timer repeats: while a button is held, the fade waits another period.
  if (surface_.mouseButtonDown()) return;
  dropTimer();
  if (flags_.overlaysContent && surface_.visible()) surface_.fadeOut();
}

void OverlayScrollerState::dropTimer() {
  // 0 means that no timer is scheduled.
  if (timer_ != 0) scheduler_.cancel(timer_);
  timer_ = 0;
}

}  // namespace controls
