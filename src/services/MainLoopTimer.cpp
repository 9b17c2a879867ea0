/*
 * Supplies the services' LoopTimer on a crv::Timer, together with the main loop's clock and the
 * failure and log outlets. The timer tracks whether its action is running, so that it can be
 * destroyed from inside that action.
 */
#include "MainLoopTimer.h"

#include "corvane/Clock.h"
#include "corvane/MainLoop.h"
#include "corvane/SystemLog.h"
#include "corvane/Timer.h"
#include "corvane/TopLevelGuard.h"

#include <memory>

namespace services {

namespace {

class MainLoopTimer final : public LoopTimer {
 public:
  explicit MainLoopTimer(std::function<void()> action) : timer_(std::make_shared<crv::Timer>()) {
    auto firing = firing_;
    // The firing flag is set for the length of the action. Reset clears it on the way out, even
    // when the action throws.
    timer_->Action = [action = std::move(action), firing] {
      *firing = true;
      struct Reset {
        std::shared_ptr<bool> flag;
        ~Reset() { *flag = false; }
      } reset{firing};
      action();
    };
  }
  // Switches the timer off. If this happens during the action, a later call holds a copy of the
  // crv::Timer until the action has returned.
  ~MainLoopTimer() override {
    timer_->setRunMode(crv::Timer::Mode::Off);
    // Destroyed from inside its own action: let the action return first.
    if (*firing_) crv::CallLater(0, [keep = timer_] {});
  }
  void start(std::chrono::milliseconds period, TimerRuns runs) override {
    // Turning the timer off first makes re-arming restart the period instead of keeping the old
    // phase.
    timer_->setRunMode(crv::Timer::Mode::Off);
    timer_->setPeriod(static_cast<int>(period.count()));
    timer_->setRunMode(runs == TimerRuns::Repeatedly ? crv::Timer::Mode::Multiple : crv::Timer::Mode::Single);
  }
  void stop() override { timer_->setRunMode(crv::Timer::Mode::Off); }
  bool armed() const override { return timer_->Enabled(); }
  void setPeriod(std::chrono::milliseconds period) override { timer_->setPeriod(static_cast<int>(period.count())); }
  std::chrono::milliseconds period() const override { return std::chrono::milliseconds(timer_->Period()); }

 private:
  std::shared_ptr<bool> firing_ = std::make_shared<bool>(false);
  std::shared_ptr<crv::Timer> timer_;
};

}  // namespace

TimerFactory mainLoopTimers() {
  return [](std::function<void()> action) -> std::unique_ptr<LoopTimer> {
    return std::make_unique<MainLoopTimer>(std::move(action));
  };
}

double mainLoopMicroseconds() {
  const crv::Clock& clock = crv::mainScheduler().clock();
  // A driven clock counts milliseconds, so 5 ms becomes 5000 µs.
  if (clock.isDriven()) return static_cast<double>(clock.nowMs()) * 1000.0;
  return crv::microseconds();
}

void reportUnhandled(std::exception_ptr failure) { crv::reportUnhandledException(failure); }

void systemLog(const std::string& line) { crv::systemDebugLog(line); }

}  // namespace services
