#pragma once
// Termination requests from outside (SIGTERM, SIGINT, SIGHUP) quit the
// application through its event loop, like the Quit menu item, instead of
// killing it in the middle of a callback.

#include <chrono>
#include <functional>
#include <optional>

namespace crv {

// Blocks the quit signals in the calling thread, and so in every thread it
// starts afterwards: called first thing in main, before any library starts a
// thread, so that only the main loop ever takes one. The programs GNUstep
// starts (its servers, any NSTask) get them back, so that they can be ended.
// Safe to call again.
void blockQuitSignals();

// Before the main loop watches them (the launch, with the signals blocked):
// waits up to `wait` for a quit signal sent to the process and takes it,
// answering its number; none when none came.
std::optional<int> takeQuitSignalWithin(std::chrono::milliseconds wait);

// Watches the signals sent to the process (a signal aimed at one thread, as
// raise() aims, stays with it) and calls `quit` from the main run loop when
// one arrives; `quit` answers whether the program now quits (false: it refused).
// A request the main loop has not started to serve within a few seconds, or
// a quit that has not ended the process a few seconds later, ends the process
// from a thread of its own with one line on standard error and the exit
// status of the signal (128 + its number): whatever holds the main loop up, a
// request to quit is never ignored (see QuitDeadline). Once per process;
// later calls replace the action.
void watchQuitSignals(std::function<bool()> quit);

}  // namespace crv
