/*
 * Grabs chosen keys on a window's X window through a second X connection of its own. Each grabbed
 * press becomes either a posted key event, while a menu is open, or the key's own action. The
 * constructor opens that connection, grabs each key under every combination of lock keys, and
 * watches the connection's descriptor. When the descriptor is readable, deliverPresses drains the
 * pending events. The watch holds State only through a weak pointer, so destroying the object ends
 * delivery.
 */
#include "macos/KeptWindowKeys.h"

#include "macos/DescriptorWatch.h"
#include "macos/MenuTrackingHook.h"
#include "macos/ModifierKeyMap.h"
#include "macos/ModifierKeys.h"
#include "macos/NativeXWindow.h"
#include "macos/XDisplays.h"
#include "macos/XQueries.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"

#include <X11/Xlib.h>

#include <optional>
#include <set>

namespace macos {

namespace {

struct GrabbedKey {
  KeyCode code = 0;
  // Matched against a press's state with the lock bits masked off.
  unsigned int modifiers = 0;  // X modifier bits, locks left out
  std::string characters;
  bool command = false;
  std::function<void()> pressed;
};

}  // namespace

struct KeptWindowKeys::State {
  XConnection display;
  unsigned int locks = 0;  // Caps Lock and Num Lock, which change nothing here
  std::vector<GrabbedKey> keys;
  // Members are destroyed in reverse order, so the watch stops before the connection it reads from
  // closes.
  std::optional<DescriptorWatch> watch;  // goes before the connection
};

void KeptWindowKeys::deliverPresses(const std::weak_ptr<State>& kept) {
  // Actions are only collected here and run after the shared State is released, since one may
  // destroy this object.
  std::vector<std::function<void()>> pressed;
  {
    const std::shared_ptr<State> state = kept.lock();
    if (!state) return;
    ::Display* x = state->display.get();
    // Asked once for the whole batch of events.
    const bool menuTracked = aMenuIsOpen();
    objc::AutoreleasePool pool;
    while (XPending(x) > 0) {
      XEvent event{};
      XNextEvent(x, &event);
      if (event.type != KeyPress) continue;
      // With Caps Lock on, Command+W arrives as command|LockMask; masking leaves command, which
      // matches a Command key's modifiers.
      const unsigned int held = event.xkey.state & ~state->locks;
      for (const GrabbedKey& key : state->keys) {
        if (key.code != event.xkey.keycode || key.modifiers != held) continue;
        if (menuTracked) {
          // A key kept with Command is posted with the Command flag, so the menu sees the same key
          // combination.
          const objc::NSUInteger flags = key.command ? kCommandFlag : 0;
          ns::Application::shared().postEvent(ns::Event::key(ns::EventTypeKeyDown, key.characters, flags).get(),
                                              /*atStart=*/false);
        } else {
          pressed.push_back(key.pressed);
        }
      }
    }
  }
  for (const std::function<void()>& action : pressed) {
    // A previous action destroyed the object, so the remaining ones are dropped.
    if (kept.expired()) return;
    action();
  }
}

KeptWindowKeys::KeptWindowKeys(id nsWindow, std::vector<Key> keys) {
  installMenuTracking();
  const NativeXWindow window = nativeXWindowOf(nsWindow);
  // No X window: state_ stays null, and nothing is grabbed or watched.
  if (window.display == nullptr) return;
  XConnection own(XOpenDisplay(DisplayString(window.display)));
  if (!own) return;
  state_ = std::make_shared<State>();
  State& state = *state_;
  state.display = std::move(own);
  const unsigned int numLock = numLockModifierMask(window.display);
  const unsigned int command = commandModifierMask(window.display);
  state.locks = LockMask | numLock;
  ::Display* x = state.display.get();
  {
    // A key another program keeps on the window already stays its (BadAccess).
    const IgnoringXErrors taken(x);
    for (Key& key : keys) {
      const KeyCode code = XKeysymToKeycode(x, XStringToKeysym(key.keysym.c_str()));
      // An unknown keysym gives code 0, and a Command key cannot be grabbed while no modifier maps
      // to Command.
      if (code == 0 || (key.command && command == 0)) continue;
      const unsigned int modifiers = key.command ? command : 0;
      // The set drops duplicates: with no Num Lock modifier (numLock 0) only two grabs are made,
      // for 0 and LockMask.
      for (const unsigned int locks : std::set<unsigned int>{0, LockMask, numLock, LockMask | numLock}) {
        XGrabKey(x, code, modifiers | locks, window.window, False, GrabModeAsync, GrabModeAsync);
      }
      state.keys.push_back({code, modifiers, std::move(key.characters), key.command, std::move(key.pressed)});
    }
  }
  // The watch holds only a weak pointer, so it never keeps State alive after this object is
  // destroyed.
  state.watch.emplace(ConnectionNumber(x), DescriptorWatch::Readiness::Readable,
                      [kept = std::weak_ptr<State>(state_)] { deliverPresses(kept); });
}

// Closing the connection lets go of its grabs.
KeptWindowKeys::~KeptWindowKeys() = default;

}  // namespace macos
