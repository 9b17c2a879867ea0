#pragma once
// The X key events behind GNUstep's key events. GNUstep's key event keeps
// the key's X code and time but not the whole state the X server gave it
// (the modifiers past GNUstep's flags, the keyboard's group), which a program
// the key is passed on to needs to read it as typed: AltGr's symbols, a dead
// key composing an accent. GNUstep's reading of its X connection is replaced
// by the same loop, which also keeps the key events it read, so that a key
// event can be matched with its X event.
//
// A window may also pass its keys on to another program's view embedded in
// it (EmbeddedClient): while it does, GNUstep's input method does not
// compose the keys typed in that window (it ate a dead key, and handed on an
// accented letter that has no key of its own), and the other program's
// input method composes them.

#include <X11/Xlib.h>
#include <objc/runtime.h>

#include <cstddef>
#include <optional>

namespace macos {

// Once, after GNUstep's display server exists; safe to call again.
void installXKeyEvents();

// While one lives, the X events of the keys read are kept for
// `xKeyEventOf`, however many wait to be handled: GNUstep reads every event
// waiting before it handles any, so a burst of keys, or keys typed while the
// program was held up, all wait at once.
class KeepingXKeyEvents {
 public:
  KeepingXKeyEvents();
  KeepingXKeyEvents(const KeepingXKeyEvents&) = delete;
  KeepingXKeyEvents& operator=(const KeepingXKeyEvents&) = delete;
  ~KeepingXKeyEvents();
};

// The X event of a key event of GNUstep's (key down, key up or a change of
// the modifier flags) among those kept, each found once; none for another
// event, or while none are kept. GNUstep handles the keys in the order it
// read them: those read before the one found have been handled, and go.
std::optional<XKeyEvent> xKeyEventOf(id nsEvent);

// At most this many key events are kept, the oldest going first: keys read
// and never handled by a view that asks for them (the window's own, the
// menus' shortcuts, another window's) go with the next one found, and this
// is a burst far beyond any text typed (a paste typed as keys is a few
// hundred).
inline constexpr std::size_t kMostKeptXKeyEvents = 1 << 14;

// While `composedElsewhere`, GNUstep's input method leaves alone the keys
// typed in the X window `window` (one of GNUstep's).
void setKeysComposedElsewhere(Window window, bool composedElsewhere);

}  // namespace macos
