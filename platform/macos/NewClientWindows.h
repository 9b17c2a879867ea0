#pragma once
// The desktop's client windows noted at one moment, so that the first window
// another program maps afterwards can be told apart and brought forward the
// EWMH way (_NET_ACTIVE_WINDOW, which the window manager grants or refuses by
// its own focus rules). On a connection of its own to the X server; without
// an EWMH window manager nothing is noted or asked. No X11 type here.

#include <memory>

namespace macos {

class NewClientWindows {
 public:
  // Notes the client windows there are now.
  NewClientWindows();
  NewClientWindows(const NewClientWindows&) = delete;
  NewClientWindows& operator=(const NewClientWindows&) = delete;
  ~NewClientWindows();

  // Whether an EWMH window manager ran when the windows were noted.
  bool managed() const;

  // Asks the window manager to activate the first client window that is new
  // since the windows were noted; false when there is none (yet).
  bool activateFirstNew();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace macos
