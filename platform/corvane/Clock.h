#pragma once
// Where the scheduler reads the time: milliseconds on a monotonic clock.

#include <cstdint>

namespace crv {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t nowMs() const = 0;
  // A driven clock moves only when a test advances it; the main loop then
  // arms no native timer for it.
  virtual bool isDriven() const { return false; }
};

// The real monotonic clock.
class SteadyClock final : public Clock {
 public:
  std::int64_t nowMs() const override;
};

// Microseconds since an arbitrary fixed point (the class library's
// Microseconds clock).
double microseconds();

}  // namespace crv
