#pragma once
// The X key events behind GNUstep's key events. GNUstep's key event keeps
// the key's X code and time but not the whole state the X server gave it
// (the modifiers past GNUstep's flags, the keyboard's group), which a program
// the key is passed on to needs to read it as typed: AltGr's symbols, a dead
// key composing an accent. GNUstep's reading of its X connection is replaced
// by the same loop, which also keeps the key events it read last, so that a
// key event can be matched with its X event.
//
// A window may also pass its keys on to another program's view embedded in
// it (EmbeddedClient): while it does, GNUstep's input method does not
// compose the keys typed in that window (it ate a dead key, and handed on an
// accented letter that has no key of its own), and the other program's
// input method composes them.

#include <X11/Xlib.h>
#include <objc/runtime.h>

#include <optional>

namespace macos {

// Once, after GNUstep's display server exists; safe to call again.
void installXKeyEvents();

// The X event of a key event of GNUstep's (key down, key up or a change of
// the modifier flags) among the last ones read, each found once; none for
// another event, or one read too long ago.
std::optional<XKeyEvent> xKeyEventOf(id nsEvent);

// How many key events are kept: far more than are read between the reading
// of a key and its handling.
inline constexpr int kKeptXKeyEvents = 64;

// While `composedElsewhere`, GNUstep's input method leaves alone the keys
// typed in the X window `window` (one of GNUstep's).
void setKeysComposedElsewhere(Window window, bool composedElsewhere);

}  // namespace macos
