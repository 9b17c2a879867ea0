#pragma once
// The keyboard's modifier keys as they are held now (asynchronous state).

namespace crv {

// The home platform's modifiers on this desktop's keys (macos/ModifierKeyMap.h):
// Command is Ctrl, Option is Alt, Control is Super.
struct ModifierState {
  bool shift = false;
  bool control = false;
  bool option = false;
  bool command = false;
};

ModifierState keyboardModifiers();

namespace Keyboard {
inline bool AsyncShiftKey() { return keyboardModifiers().shift; }
inline bool AsyncControlKey() { return keyboardModifiers().control; }
inline bool AsyncOptionKey() { return keyboardModifiers().option; }
inline bool AsyncCommandKey() { return keyboardModifiers().command; }
}  // namespace Keyboard

}  // namespace crv
