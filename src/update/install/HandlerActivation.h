#pragma once
// Bringing the window of the program that took over a package forward, the
// EWMH way: the desktop's client windows are noted before the hand-off, and
// the first client window that is new afterwards is asked to become the
// active window (_NET_ACTIVE_WINDOW), which the window manager grants or
// refuses by its own focus rules. Without an EWMH window manager nothing is
// asked.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace update {

class HandlerActivation {
 public:
  // Notes the client windows there are now.
  HandlerActivation();
  HandlerActivation(const HandlerActivation&) = delete;
  HandlerActivation& operator=(const HandlerActivation&) = delete;
  ~HandlerActivation();

  // Watches, from the main loop, for a new client window for up to `limit`,
  // activates the first one and then runs `done` (also when none came, or
  // no window manager runs).
  void activateNewWindow(std::chrono::milliseconds limit, std::function<void()> done);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace update
