/*
 * Reads the monotonic steady clock, cut to whole milliseconds for the scheduler and to whole
 * microseconds, returned as a double, for microseconds().
 */
#include "Clock.h"

#include <chrono>

namespace crv {

std::int64_t SteadyClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double microseconds() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<std::chrono::microseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace crv
