#pragma once
// A clock that only a test moves. While it exists it drives the scheduler it
// was given; advance() fires every callback that falls due, in order, with the
// clock set to each one's due time. No real time passes.

#include "Scheduler.h"

namespace crv {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(Scheduler& scheduler, std::int64_t startMs = 0);
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  ~ManualClock() override;  // gives the scheduler its previous clock back

  std::int64_t nowMs() const override { return now_; }
  bool isDriven() const override { return true; }
  void advance(std::int64_t ms);

 private:
  Scheduler& scheduler_;
  const Clock& previous_;
  std::int64_t now_;
};

}  // namespace crv
