/*
 * Replaces the scheduler's clock for a test's lifetime and restores the previous clock on
 * destruction.
 */
#include "ManualClock.h"

namespace crv {

ManualClock::ManualClock(Scheduler& scheduler, std::int64_t startMs)
    : scheduler_(scheduler), previous_(scheduler.clock()), now_(startMs) {
  scheduler_.setClock(*this);
}

ManualClock::~ManualClock() { scheduler_.setClock(previous_); }

void ManualClock::advance(std::int64_t ms) {
  // A negative step counts as zero, so time never moves back.
  const std::int64_t target = now_ + (ms > 0 ? ms : 0);
  while (auto due = scheduler_.nextDue()) {
    if (*due > target) break;
    if (*due > now_) now_ = *due;
    scheduler_.runDue();
  }
  now_ = target;
}

}  // namespace crv
