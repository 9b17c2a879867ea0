#pragma once
// Waits on a condition that another process makes true (a window drawn, a
// program ended), checking it now and then.

#include <chrono>
#include <functional>

namespace skelby::test {

// How long to wait before checking again after a check that took `check`:
// at least `least`, and four times the check, so that a costly check (a
// screen grab takes tens of milliseconds, more under the sanitizers) keeps a
// core busy a fifth of the wait at most; never more than a quarter of a
// second, so that a check slowed by a busy machine is not followed by a long
// blind spell.
std::chrono::steady_clock::duration pauseAfterCheck(std::chrono::steady_clock::duration check,
                                                    std::chrono::steady_clock::duration least);

// Checks `done` until it holds or `timeout` passed (then false); between
// checks, `waitUntil` is handed the moment of the next one (pauseAfterCheck
// after a check, never past the deadline).
bool checkUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                std::chrono::steady_clock::duration least,
                const std::function<void(std::chrono::steady_clock::time_point)>& waitUntil);

// Checks `done` until it holds, sleeping between checks (pauseAfterCheck);
// false once `timeout` passed without it.
bool pollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds least = std::chrono::milliseconds(50));

}  // namespace skelby::test
