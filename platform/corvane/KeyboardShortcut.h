#pragma once
// Keyboard shortcut texts of menu items ("Cmd+W", "Cmd+Option+W",
// "option-command-W", "Ctrl-Cmd-F", "alt-shift-command-M", "Cmd+,") turned
// into a key and modifier flags.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crv {

// Modifier flags in the native event layout.
enum ModifierFlag : std::uint64_t {
  kShiftKeyMask = 1ULL << 17,
  kControlKeyMask = 1ULL << 18,
  kOptionKeyMask = 1ULL << 19,
  kCommandKeyMask = 1ULL << 20,
};

struct KeyboardShortcut {
  // The key equivalent: letters in lower case, in upper case with Shift
  // (which stays in the modifiers too).
  std::string key;
  std::uint64_t modifiers = 0; // ModifierFlag bits
  friend bool operator==(const KeyboardShortcut&, const KeyboardShortcut&) = default;
};

// Modifier words: cmd/command, option/opt/alt, shift, ctrl/control, joined to
// the key by "+" or "-". A lone key with no modifier word gets Command, as
// menu shortcuts do. Empty text: none. Unknown words: none.
std::optional<KeyboardShortcut> parseShortcut(std::string_view text);

}  // namespace crv
