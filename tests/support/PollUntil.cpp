/*
 * checkUntil times each check, asks pauseAfterCheck for the pause that follows it, and hands
 * waitUntil the moment to resume, clamped to the deadline. pollUntil fills waitUntil with a plain
 * sleep.
 */
#include "PollUntil.h"

#include <algorithm>
#include <thread>

namespace skelby::test {

std::chrono::steady_clock::duration pauseAfterCheck(std::chrono::steady_clock::duration check,
                                                    std::chrono::steady_clock::duration least) {
  const std::chrono::steady_clock::duration longest = std::chrono::milliseconds(250);
  // Example: a 30 ms check with least 50 ms pauses max(50, min(120, 250)) = 120 ms, and a 100 ms
  // check pauses 250 ms.
  return std::max(least, std::min(4 * check, longest));
}

bool checkUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                std::chrono::steady_clock::duration least,
                const std::function<void(std::chrono::steady_clock::time_point)>& waitUntil) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto started = Clock::now();
    if (done()) return true;
    const auto checked = Clock::now();
    // Tested after done runs, so even a zero timeout makes one check.
    if (checked >= deadline) return false;
    waitUntil(std::min(deadline, checked + pauseAfterCheck(checked - started, least)));
  }
}

bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds least) {
  return checkUntil(done, timeout, least,
                    [](std::chrono::steady_clock::time_point resume) { std::this_thread::sleep_until(resume); });
}

}  // namespace skelby::test
