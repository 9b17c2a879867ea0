#pragma once
// Keys a window keeps for itself while a view of another program embedded in
// it has the keyboard. The X server sends every key typed in the window to
// that view, and GNUstep, which counts the keyboard as gone to another
// program, would drop the key even if the view passed it on. The window takes
// the keys it keeps with passive grabs on its own X window, on an X
// connection of their own, so that they reach it whatever the view does, also
// when the view's program no longer answers; each comes to the window as a
// key event of its own application (its menus' key equivalents first, then
// the window's first responder; an open menu takes Escape).

#include <objc/runtime.h>

#include <memory>
#include <string>
#include <vector>

namespace macos {

class KeptWindowKeys {
 public:
  struct Key {
    std::string keysym;      // the X keysym's name: "Escape", "w"
    std::string characters;  // what the key event types: "\x1b", "w"
    bool command = false;    // held with the Command key
  };

  // Keeps `keys` for the native window while this lives; nothing while the
  // window has no X window.
  KeptWindowKeys(id nsWindow, std::vector<Key> keys);
  KeptWindowKeys(const KeptWindowKeys&) = delete;
  KeptWindowKeys& operator=(const KeptWindowKeys&) = delete;
  ~KeptWindowKeys();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace macos
