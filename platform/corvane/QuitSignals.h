#pragma once
// Termination requests from outside (SIGTERM, SIGINT, SIGHUP) quit the
// application through its event loop, like the Quit menu item, instead of
// killing it in the middle of a callback.

#include <functional>

namespace crv {

// Blocks the quit signals in the calling thread, and so in every thread it
// starts afterwards: called first thing in main, before any library starts a
// thread, so that only the main loop ever takes one. The programs GNUstep
// starts (its servers, any NSTask) get them back, so that they can be ended.
// Safe to call again.
void blockQuitSignals();

// Watches the signals from the main run loop and calls `quit` when one
// arrives. Once per process; later calls replace the action.
void watchQuitSignals(std::function<void()> quit);

}  // namespace crv
