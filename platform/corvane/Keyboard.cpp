/*
 * Reads the modifier keys held right now through the state-query connection and copies the four
 * flags.
 */
#include "Keyboard.h"

#include "PointerQuery.h"
#include "macos/ModifierKeys.h"

namespace crv {

ModifierState keyboardModifiers() {
  const macos::HeldModifiers held = macos::heldModifiers(stateQueryConnection());
  ModifierState state;
  state.shift = held.shift;
  state.control = held.control;
  state.option = held.option;
  state.command = held.command;
  return state;
}

}  // namespace crv
