#pragma once
// Keys a window keeps for itself while a view of another program embedded in
// it has the keyboard. The X server sends every key typed in the window to
// that view, and GNUstep, which counts the keyboard as gone to another
// program (and lets go of its key window), would drop the key even if the
// view passed it on. The window takes the keys it keeps with passive grabs on
// its own X window, on an X connection of their own, so that they reach it
// whatever the view does, also when the view's program no longer answers.
// While the user tracks a menu the keys are the menu's, as any key typed
// then: each goes to the application as its key event (Escape closes the
// menu).

#include <objc/runtime.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace macos {

class KeptWindowKeys {
 public:
  struct Key {
    std::string keysym;      // the X keysym's name: "Escape", "w"
    std::string characters;  // what it types: "\x1b", "w"
    bool command = false;    // held with the Command key
    std::function<void()> pressed;  // from the main loop; it may destroy this object
  };

  // Keeps `keys` for the native window while this lives; nothing while the
  // window has no X window.
  KeptWindowKeys(id nsWindow, std::vector<Key> keys);
  KeptWindowKeys(const KeptWindowKeys&) = delete;
  KeptWindowKeys& operator=(const KeptWindowKeys&) = delete;
  ~KeptWindowKeys();

 private:
  struct State;
  // Takes the grabbed presses off the connection, then runs what each key
  // does (which may end the keeping).
  static void deliverPresses(const std::weak_ptr<State>& kept);

  std::shared_ptr<State> state_;
};

}  // namespace macos
