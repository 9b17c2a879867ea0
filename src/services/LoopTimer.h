#pragma once
// What the services need of the main event loop: a timer whose action runs
// from the loop, one-shot or repeating, and the loop's microsecond clock. The
// services library supplies one on the class library's scheduler; the pure
// logic only sees this seam, so it is tested without a display.

#include <chrono>
#include <functional>
#include <memory>

namespace services {

// Whether an armed timer runs its action once or every period.
enum class TimerRuns { Once, Repeatedly };

class LoopTimer {
 public:
  // A timer may be destroyed from inside its own action.
  virtual ~LoopTimer() = default;
  // Arms the timer: `period` from now (and every period after, when it runs
  // repeatedly) the action given at creation runs. Re-arming restarts it.
  virtual void start(std::chrono::milliseconds period, TimerRuns runs) = 0;
  // Switches the timer off; it runs again only after start().
  virtual void stop() = 0;
  virtual bool armed() const = 0;
  // Changes the period of a repeating timer at once, keeping it armed.
  virtual void setPeriod(std::chrono::milliseconds period) = 0;
  virtual std::chrono::milliseconds period() const = 0;
};

using TimerFactory = std::function<std::unique_ptr<LoopTimer>(std::function<void()> action)>;

}  // namespace services
