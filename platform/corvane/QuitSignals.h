#pragma once
// Termination requests from outside (SIGTERM, SIGINT, SIGHUP) quit the
// application through its event loop, like the Quit menu item, instead of
// killing it in the middle of a callback.

#include <functional>

namespace crv {

// Watches the signals from the main run loop and calls `quit` when one
// arrives. Once per process; later calls replace the action.
void watchQuitSignals(std::function<void()> quit);

}  // namespace crv
