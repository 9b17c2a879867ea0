#pragma once
// Which keys of a Linux desktop stand for the home platform's modifiers, and
// how menus name them. Pure logic.
//
// Command is Control, so that the shortcuts users know work (Ctrl+Q quits,
// Ctrl+W closes); Option is Alt, which swaps in a menu's alternate items and
// does nothing else; Control is Super. GNUstep's key settings, the keyboard
// state the program reads and the menus' shortcut texts all come from here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace macos {

// Modifier flags in the native event layout.
inline constexpr std::uint64_t kShiftFlag = 1ULL << 17;
inline constexpr std::uint64_t kControlFlag = 1ULL << 18;
inline constexpr std::uint64_t kOptionFlag = 1ULL << 19;
inline constexpr std::uint64_t kCommandFlag = 1ULL << 20;

enum class Modifier { Command, Option, Control };

// One of GNUstep's key settings and the X key (keysym name) it gets.
struct ModifierKeySetting {
  const char* setting;  // "GSFirstCommandKey" ...
  Modifier modifier;
  const char* keysym;   // "Control_L" ...
};

// Every GNUstep key setting the program gives, first and second key of each
// modifier. GNUstep's own choice (Command on the left Alt, Option on the
// right Alt, help on the left Super) would clash with these.
const std::vector<ModifierKeySetting>& modifierKeySettings();

// The word a menu shows for a modifier key, from its keysym name:
// "Control_L" -> "Ctrl", "Alt_R" -> "Alt", "Super_L" -> "Super"; a name it
// does not know is shown as it is.
std::string modifierKeyWord(std::string_view keysymName);

// The words of the three modifiers on this desktop, and Shift.
struct ModifierWords {
  std::string command = "Ctrl";
  std::string option = "Alt";
  std::string control = "Super";
  std::string shift = "Shift";
  friend bool operator==(const ModifierWords&, const ModifierWords&) = default;
};

// A key equivalent as a menu shows it, modifiers first in the order Control,
// Command, Option, Shift: "Ctrl+Q", "Ctrl+Alt+W", "Ctrl+Shift+M",
// "Super+Ctrl+F". A letter reads in upper case; an upper-case letter
// implies Shift, as native key equivalents have it. Empty for no key.
std::string shortcutDisplayText(std::string_view key, std::uint64_t modifierFlags, const ModifierWords& words = {});

}  // namespace macos
