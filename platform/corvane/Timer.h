#pragma once
// Timers and deferred calls on the main loop.

#include <cstdint>
#include <functional>

namespace crv {

class Timer {
 public:
  enum class Mode { Off = 0, Single = 1, Multiple = 2 };

  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  // Raised each time the timer fires; a Single timer is Off again before it runs.
  std::function<void()> Action;

  int Period() const { return period_; }
  // Milliseconds; a running timer restarts with the new period.
  void setPeriod(int ms);
  Mode RunMode() const { return mode_; }
  // Single or Multiple starts the timer (first firing after Period), Off stops it.
  void setRunMode(Mode mode);
  bool Enabled() const { return mode_ != Mode::Off; }
  // Restarts the countdown of a running timer.
  void Reset();

 private:
  void arm();
  void disarm();
  void fire();

  int period_ = 1000;
  Mode mode_ = Mode::Off;
  std::uint64_t scheduled_ = 0;
};

using CallLaterId = std::uint64_t;

// Calls `callback` once after `ms` milliseconds from the main loop.
CallLaterId CallLater(int ms, std::function<void()> callback);
// Cancels a deferred call that has not run; false when there was none.
bool CancelCallLater(CallLaterId id);

}  // namespace crv
