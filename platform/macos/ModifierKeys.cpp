/*
 * Connects the modifier table to GNUstep's user defaults and to the X server. installModifierKeys
 * registers the program's keysyms as defaults, and keysymFor later reads the setting in effect,
 * the user's where there is one. masksOf maps each setting's keysym to a keycode and then to the X
 * modifier bit that keycode is bound to, caching the result per connection. heldModifiers tests
 * the pointer's modifier state against those bits, and modifierWords names each modifier from its
 * first key.
 */
#include "macos/ModifierKeys.h"

#include "objc/Ref.h"
#include "objc/ns/Collections.h"
#include "objc/ns/UserDefaults.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace macos {
namespace {

// The keysym GNUstep takes for a setting: the user's, else the program's.
std::string keysymFor(const ModifierKeySetting& entry) {
  // Drains the autoreleased objects of the defaults lookup before returning.
  objc::AutoreleasePool pool;
  const std::string stored = ns::UserDefaults::standard().stringForKey(entry.setting);
  // An absent or empty setting falls back to the table's keysym.
  return stored.empty() ? entry.keysym : stored;
}

// The X modifier bits (ControlMask, Mod1Mask ...) of each modifier on this
// keyboard, from the keys that stand for it.
struct ModifierMasks {
  unsigned int command = 0, option = 0, control = 0;
};

// Walks X's eight modifier rows; each row holds max_keypermod keycodes, with 0 in unused slots.
// The first row that holds the key's keycode gives its bit, so a key in row 3 answers 1 << 3. The
// answer is 0 when the name is no keysym, no key produces it, or the key modifies nothing.
unsigned int modifierBitOf(::Display* display, const XModifierKeymap* map, const std::string& keysymName) {
  const KeySym keysym = XStringToKeysym(keysymName.c_str());
  if (keysym == NoSymbol) return 0;
  const KeyCode code = XKeysymToKeycode(display, keysym);
  // A keycode of 0 would match the empty slots, so it is turned away first.
  if (code == 0) return 0;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (map->modifiermap[modifier * map->max_keypermod + i] == code) return 1U << modifier;
    }
  }
  return 0;
}

ModifierMasks masksOf(::Display* display) {
  // Cached per connection, so a setting or keyboard mapping changed after the first lookup is not
  // seen.
  static std::unordered_map<::Display*, ModifierMasks> known;
  if (const auto found = known.find(display); found != known.end()) return found->second;
  ModifierMasks masks;
  // XFreeModifiermap runs on every return path.
  const std::unique_ptr<XModifierKeymap, int (*)(XModifierKeymap*)> map(XGetModifierMapping(display),
                                                                         &XFreeModifiermap);
  // A failed lookup is not cached, so a later call tries again.
  if (!map) return masks;
  for (const ModifierKeySetting& entry : modifierKeySettings()) {
    // First and second keys are ORed into one mask, so either key counts as the modifier.
    const unsigned int bit = modifierBitOf(display, map.get(), keysymFor(entry));
    switch (entry.modifier) {
      case Modifier::Command: masks.command |= bit; break;
      case Modifier::Option: masks.option |= bit; break;
      case Modifier::Control: masks.control |= bit; break;
    }
  }
  known[display] = masks;
  return masks;
}

}  // namespace

void installModifierKeys() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  objc::AutoreleasePool pool;
  const ns::MutableDictionary settings = ns::MutableDictionary::make();
  for (const ModifierKeySetting& entry : modifierKeySettings()) {
    settings.setObject(ns::String::make(entry.keysym).get(), entry.setting);
  }
  // GNUstep's second help key is the left Super key, Control here: the
  // same key as the first leaves it unset, without a complaint in the log.
  settings.setObject(ns::String::make("Help").get(), "GSFirstHelpKey");
  settings.setObject(ns::String::make("Help").get(), "GSSecondHelpKey");
  ns::UserDefaults::standard().registerDefaults(settings);
}

HeldModifiers heldModifiers(::Display* display) {
  HeldModifiers held;
  if (display == nullptr) return held;
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int state = 0;
  // When the query fails, nothing counts as held.
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &state)) return held;
  const ModifierMasks masks = masksOf(display);
  // Shift uses X's own ShiftMask rather than the table.
  held.shift = (state & ShiftMask) != 0;
  held.command = (state & masks.command) != 0;
  held.option = (state & masks.option) != 0;
  held.control = (state & masks.control) != 0;
  return held;
}

unsigned int commandModifierMask(::Display* display) { return display != nullptr ? masksOf(display).command : 0; }

unsigned int numLockModifierMask(::Display* display) {
  if (display == nullptr) return 0;
  const std::unique_ptr<XModifierKeymap, int (*)(XModifierKeymap*)> map(XGetModifierMapping(display),
                                                                         &XFreeModifiermap);
  // Looked up afresh on each call, unlike the cached masks of masksOf.
  return map ? modifierBitOf(display, map.get(), "Num_Lock") : 0;
}

ModifierWords modifierWords() {
  ModifierWords words;
  for (const ModifierKeySetting& entry : modifierKeySettings()) {
    // The first key of each modifier names it.
    const std::string setting = entry.setting;
    // rfind at position 0 tests for the prefix, so only the GSFirst entries pass.
    if (setting.rfind("GSFirst", 0) != 0) continue;
    const std::string word = modifierKeyWord(keysymFor(entry));
    switch (entry.modifier) {
      case Modifier::Command: words.command = word; break;
      case Modifier::Option: words.option = word; break;
      case Modifier::Control: words.control = word; break;
    }
  }
  return words;
}

}  // namespace macos
