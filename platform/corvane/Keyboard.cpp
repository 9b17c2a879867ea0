#include "Keyboard.h"

#include "PointerQuery.h"

#include <X11/X.h>

namespace crv {

ModifierState keyboardModifiers() {
  const unsigned int mask = pointerStateMask();
  ModifierState state;
  state.shift = (mask & ShiftMask) != 0;
  state.control = (mask & ControlMask) != 0;
  state.option = (mask & Mod1Mask) != 0;
  state.command = (mask & Mod4Mask) != 0;
  return state;
}

}  // namespace crv
