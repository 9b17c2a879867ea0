#pragma once
// A stand-in main loop for the pure logic's tests: a millisecond clock that
// the test advances and timers that fire when their time comes.

#include "services/LoopTimer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace services::test {

class FakeLoop {
 public:
  TimerFactory timerFactory();
  double microseconds() const { return nowMs_ * 1000.0; }
  // Moves the clock forward one millisecond at a time, firing due timers.
  void advance(std::chrono::milliseconds span);
  std::int64_t nowMs() const { return nowMs_; }

  struct TimerState {
    std::function<void()> action;
    bool armed = false;
    bool repeating = false;
    std::chrono::milliseconds period{0};
    std::int64_t dueMs = 0;
  };

 private:
  std::int64_t nowMs_ = 0;
  std::vector<std::weak_ptr<TimerState>> timers_;
};

}  // namespace services::test
