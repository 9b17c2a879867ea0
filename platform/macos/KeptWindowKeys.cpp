#include "macos/KeptWindowKeys.h"

#include "macos/DescriptorWatch.h"
#include "macos/ModifierKeyMap.h"
#include "macos/ModifierKeys.h"
#include "macos/NativeXWindow.h"
#include "macos/XDisplays.h"
#include "macos/XQueries.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

#include <X11/Xlib.h>

#include <optional>
#include <set>

namespace macos {
namespace {

struct GrabbedKey {
  KeyCode code = 0;
  unsigned int modifiers = 0;  // X modifier bits, locks left out
  std::string characters;
  bool command = false;
};

}  // namespace

struct KeptWindowKeys::State {
  XConnection display;
  objc::NSInteger windowNumber = 0;
  unsigned int locks = 0;  // Caps Lock and Num Lock, which change nothing here
  std::vector<GrabbedKey> keys;
  std::optional<DescriptorWatch> watch;  // goes before the connection
};

namespace {

// Takes the grabbed presses off the connection and hands each to the
// application as its window's key event.
void deliverPresses(::Display* x, unsigned int locks, const std::vector<GrabbedKey>& keys,
                    objc::NSInteger windowNumber) {
  std::vector<const GrabbedKey*> pressed;
  while (XPending(x) > 0) {
    XEvent event{};
    XNextEvent(x, &event);
    if (event.type != KeyPress) continue;
    const unsigned int held = event.xkey.state & ~locks;
    for (const GrabbedKey& key : keys) {
      if (key.code == event.xkey.keycode && key.modifiers == held) pressed.push_back(&key);
    }
  }
  objc::AutoreleasePool pool;
  const ns::Application application = ns::Application::shared();
  for (const GrabbedKey* key : pressed) {
    const objc::NSUInteger flags = key->command ? kCommandFlag : 0;
    application.postEvent(ns::Event::key(ns::EventTypeKeyDown, key->characters, flags, windowNumber).get(),
                          /*atStart=*/false);
  }
}

}  // namespace

KeptWindowKeys::KeptWindowKeys(id nsWindow, std::vector<Key> keys) {
  const NativeXWindow window = nativeXWindowOf(nsWindow);
  if (window.display == nullptr) return;
  XConnection own(XOpenDisplay(DisplayString(window.display)));
  if (!own) return;
  state_ = std::make_unique<State>();
  State& state = *state_;
  state.display = std::move(own);
  state.windowNumber = ns::Window(nsWindow).windowNumber();
  const unsigned int numLock = numLockModifierMask(window.display);
  const unsigned int command = commandModifierMask(window.display);
  state.locks = LockMask | numLock;
  ::Display* x = state.display.get();
  {
    // A key another program keeps on the window already stays its (BadAccess).
    const IgnoringXErrors taken(x);
    for (Key& key : keys) {
      const KeyCode code = XKeysymToKeycode(x, XStringToKeysym(key.keysym.c_str()));
      if (code == 0 || (key.command && command == 0)) continue;
      const unsigned int modifiers = key.command ? command : 0;
      for (const unsigned int locks : std::set<unsigned int>{0, LockMask, numLock, LockMask | numLock}) {
        XGrabKey(x, code, modifiers | locks, window.window, False, GrabModeAsync, GrabModeAsync);
      }
      state.keys.push_back({code, modifiers, std::move(key.characters), key.command});
    }
  }
  state.watch.emplace(ConnectionNumber(x), DescriptorWatch::Readiness::Readable,
                      [&state] { deliverPresses(state.display.get(), state.locks, state.keys, state.windowNumber); });
}

// Closing the connection lets go of its grabs.
KeptWindowKeys::~KeptWindowKeys() = default;

}  // namespace macos
