/*
 * Holds the fixed table of GNUstep modifier key settings and turns keysym names and modifier flags
 * into the words menus show. modifierKeyWord strips a side suffix and then matches known names.
 * shortcutDisplayText upper-cases a single letter, counts an upper-case letter as Shift, and puts
 * each set modifier's word before the key in a fixed order.
 */
#include "macos/ModifierKeyMap.h"

#include <cctype>

namespace macos {

const std::vector<ModifierKeySetting>& modifierKeySettings() {
  // Built once, on first use, and shared by every caller.
  static const std::vector<ModifierKeySetting> settings = {
      {"GSFirstCommandKey", Modifier::Command, "Control_L"},
      {"GSSecondCommandKey", Modifier::Command, "Control_R"},
      {"GSFirstAlternateKey", Modifier::Option, "Alt_L"},
      {"GSSecondAlternateKey", Modifier::Option, "Alt_R"},
      {"GSFirstControlKey", Modifier::Control, "Super_L"},
      {"GSSecondControlKey", Modifier::Control, "Super_R"},
  };
  return settings;
}

std::string modifierKeyWord(std::string_view keysymName) {
  // "Control_L" and "Control_R" name the same word.
  std::string_view base = keysymName;
  // At least one character must come before the suffix, so "_L" alone is left as it is.
  if (base.size() > 2 && base[base.size() - 2] == '_' && (base.back() == 'L' || base.back() == 'R')) {
    base.remove_suffix(2);
  }
  if (base == "Control") return "Ctrl";
  if (base == "Alt") return "Alt";
  if (base == "Super") return "Super";
  if (base == "Meta") return "Meta";
  if (base == "Hyper") return "Hyper";
  // These two are matched on the full name, since neither ends in a side suffix.
  if (keysymName == "ISO_Level3_Shift" || keysymName == "Mode_switch") return "AltGr";
  return std::string(keysymName);
}

std::string shortcutDisplayText(std::string_view key, std::uint64_t modifierFlags, const ModifierWords& words) {
  if (key.empty()) return {};
  std::string shown(key);
  // For example, "q" with Command gives "Ctrl+Q" and "Q" with Command gives "Ctrl+Shift+Q"; a
  // longer key such as "F5" is left as it is.
  if (shown.size() == 1 && std::isalpha(static_cast<unsigned char>(shown[0]))) {
    if (std::isupper(static_cast<unsigned char>(shown[0]))) modifierFlags |= kShiftFlag;
    shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
  }
  std::string text;
  const auto add = [&](std::uint64_t flag, const std::string& word) {
    if ((modifierFlags & flag) != 0) text += word + "+";
  };
  add(kControlFlag, words.control);
  add(kCommandFlag, words.command);
  add(kOptionFlag, words.option);
  add(kShiftFlag, words.shift);
  return text + shown;
}

}  // namespace macos
