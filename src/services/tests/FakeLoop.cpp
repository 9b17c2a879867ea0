/*
 * The loop and each fake timer share a TimerState. The FakeTimer holds it strongly and the loop
 * holds it only weakly, so a destroyed timer stops firing. Each timer reads the loop's clock by
 * reference, so it must not outlive the loop.
 */
#include "FakeLoop.h"

namespace services::test {

namespace {
class FakeTimer : public LoopTimer {
 public:
  FakeTimer(std::shared_ptr<FakeLoop::TimerState> state, const std::int64_t& now)
      : state_(std::move(state)), now_(now) {}
  void start(std::chrono::milliseconds period, TimerRuns runs) override {
    state_->armed = true;
    state_->repeating = runs == TimerRuns::Repeatedly;
    state_->period = period;
    // Due one period after now: at 100 ms with a 41 ms period, it fires in the step that reaches
    // 141.
    state_->dueMs = now_ + period.count();
  }
  void stop() override { state_->armed = false; }
  bool armed() const override { return state_->armed; }
  void setPeriod(std::chrono::milliseconds period) override {
    state_->period = period;
    if (state_->armed) state_->dueMs = now_ + period.count();
  }
  std::chrono::milliseconds period() const override { return state_->period; }

 private:
  std::shared_ptr<FakeLoop::TimerState> state_;
  const std::int64_t& now_;
};
}  // namespace

TimerFactory FakeLoop::timerFactory() {
  return [this](std::function<void()> action) -> std::unique_ptr<LoopTimer> {
    auto state = std::make_shared<TimerState>();
    state->action = std::move(action);
    timers_.push_back(state);
    return std::make_unique<FakeTimer>(state, nowMs_);
  };
}

void FakeLoop::advance(std::chrono::milliseconds span) {
  const std::int64_t end = nowMs_ + span.count();
  while (nowMs_ < end) {
    ++nowMs_;
    // Iterates a copy, so a timer made by an action is first checked in the next millisecond.
    const auto timers = timers_;
    for (const auto& weak : timers) {
      auto state = weak.lock();  // kept alive while its action runs
      if (!state || !state->armed || state->dueMs > nowMs_) continue;
      // The timer is rescheduled or disarmed before its action runs, so an action that stops or
      // restarts its own timer is not undone afterwards.
      if (state->repeating) {
        state->dueMs = nowMs_ + state->period.count();
      } else {
        state->armed = false;
      }
      auto action = state->action;
      action();
    }
  }
}

}  // namespace services::test
