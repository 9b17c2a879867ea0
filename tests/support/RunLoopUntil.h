#pragma once
// Runs the native event loop until a condition holds or a time-out passes.

#include <chrono>
#include <functional>

namespace skelby::test {

// Processes native events and timers until `done` answers true; false when
// `timeout` passed first.
bool runLoopUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Processes native events and timers for `duration`.
void runLoopFor(std::chrono::milliseconds duration);

// The same without a display: only the Foundation run loop runs (timers and
// watched descriptors, such as the HTTP socket's), no application events.
bool runFoundationLoopUntil(const std::function<bool()>& done,
                            std::chrono::milliseconds timeout = std::chrono::seconds(5));
void runFoundationLoopFor(std::chrono::milliseconds duration);

// Runs `action` once after `seconds` from a native timer of the current run
// loop, which also fires inside an alert's or a menu's own loop, and inside
// the scheduler's callbacks (the scheduler itself waits while one runs).
void nativeLater(double seconds, std::function<void()> action);

}  // namespace skelby::test
