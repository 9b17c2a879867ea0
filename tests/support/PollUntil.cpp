#include "PollUntil.h"

#include <algorithm>
#include <thread>

namespace skelby::test {

std::chrono::steady_clock::duration pauseAfterCheck(std::chrono::steady_clock::duration check,
                                                    std::chrono::steady_clock::duration least) {
  const std::chrono::steady_clock::duration longest = std::chrono::milliseconds(250);
  return std::max(least, std::min(4 * check, longest));
}

bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds least) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto started = Clock::now();
    if (done()) return true;
    const auto checked = Clock::now();
    if (checked >= deadline) return false;
    std::this_thread::sleep_until(std::min(deadline, checked + pauseAfterCheck(checked - started, least)));
  }
}

}  // namespace skelby::test
