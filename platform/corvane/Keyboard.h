#pragma once
// The keyboard's modifier keys as they are held now (asynchronous state).

namespace crv {

struct ModifierState {
  bool shift = false;
  bool control = false;
  bool option = false;   // Alt
  bool command = false;  // Super
};

ModifierState keyboardModifiers();

namespace Keyboard {
inline bool AsyncShiftKey() { return keyboardModifiers().shift; }
inline bool AsyncControlKey() { return keyboardModifiers().control; }
inline bool AsyncOptionKey() { return keyboardModifiers().option; }
inline bool AsyncCommandKey() { return keyboardModifiers().command; }
}  // namespace Keyboard

}  // namespace crv
