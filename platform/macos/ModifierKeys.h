#pragma once
// The modifier keys of ModifierKeyMap.h on the X server and in GNUstep.

#include "macos/ModifierKeyMap.h"

#include <X11/Xlib.h>

namespace macos {

// Gives GNUstep the key settings, in the registration domain so that a
// user's own GNUstep key settings still win (the rest follows whatever
// GNUstep then uses). Call before the first key event; safe to call again.
void installModifierKeys();

struct HeldModifiers {
  bool shift = false;
  bool command = false;
  bool option = false;
  bool control = false;
};

// The modifiers held now, asked of the X server: GNUstep's events answer no
// modifiers between events.
HeldModifiers heldModifiers(::Display* display);

// The words of the modifiers as GNUstep takes them.
ModifierWords modifierWords();

// The X modifier bits of the Command key on this keyboard (ControlMask
// where Command is Ctrl), and of Num Lock (0 where no key locks numbers).
unsigned int commandModifierMask(::Display* display);
unsigned int numLockModifierMask(::Display* display);

}  // namespace macos
