/*
 * Runs Timer on the main loop's scheduler with at most one entry per timer, held in scheduled_.
 * arm replaces that entry and disarm cancels it.
 */
#include "Timer.h"

#include "MainLoop.h"

#include <memory>

namespace crv {

Timer::~Timer() { disarm(); }

void Timer::setPeriod(int ms) {
  // A negative period is clamped to zero.
  period_ = ms < 0 ? 0 : ms;
  if (mode_ != Mode::Off) arm();
}

void Timer::setRunMode(Mode mode) {
  mode_ = mode;
  if (mode_ == Mode::Off) {
    disarm();
  } else {
    arm();
  }
}

void Timer::Reset() {
  if (mode_ != Mode::Off) arm();
}

void Timer::arm() {
  disarm();
  Scheduler& scheduler = mainScheduler();
  // A repeat of 0 schedules a one-shot entry. A repeating interval is at least 1 ms, so Period 0
  // in Multiple mode fires after 0 ms and then every 1 ms.
  const std::int64_t repeat = mode_ == Mode::Multiple ? std::max(period_, 1) : 0;
  scheduled_ = scheduler.schedule(period_, repeat, [this] { fire(); });
}

void Timer::disarm() {
  if (scheduled_ != 0) mainScheduler().cancel(scheduled_);
  scheduled_ = 0;
}

void Timer::fire() {
  if (mode_ == Mode::Single) {
    mode_ = Mode::Off;
    scheduled_ = 0;  // the scheduler has already dropped a one-shot entry
  }
  // The action may delete this timer: nothing touches it afterwards.
  if (Action) {
    auto action = Action;
    action();
  }
}

CallLaterId CallLater(int ms, std::function<void()> callback) {
  return mainScheduler().schedule(ms, 0, std::move(callback));
}

bool CancelCallLater(CallLaterId id) { return mainScheduler().cancel(id); }

}  // namespace crv
