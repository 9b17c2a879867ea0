#include "KeyboardShortcut.h"

#include "MenuNames.h"

#include <cctype>
#include <vector>

namespace crv {
namespace {

std::optional<std::uint64_t> modifierOf(const std::string& word) {
  const std::string w = menuNameKey(word);
  if (w == "cmd" || w == "command") return kCommandKeyMask;
  if (w == "option" || w == "opt" || w == "alt") return kOptionKeyMask;
  if (w == "shift") return kShiftKeyMask;
  if (w == "ctrl" || w == "control") return kControlKeyMask;
  return std::nullopt;
}

}  // namespace

std::optional<KeyboardShortcut> parseShortcut(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // The key is what follows the last separator; a separator as the last
  // character is itself the key ("Cmd++", "Cmd+-").
  std::size_t keyStart = text.size() - 1;
  while (keyStart > 0 && text[keyStart - 1] != '+' && text[keyStart - 1] != '-') --keyStart;
  std::string key(text.substr(keyStart));
  if (key.empty()) return std::nullopt;

  KeyboardShortcut shortcut;
  std::string modifiers(text.substr(0, keyStart == 0 ? 0 : keyStart - 1));
  std::string word;
  auto takeWord = [&]() -> bool {
    if (word.empty()) return true;
    auto flag = modifierOf(word);
    word.clear();
    if (!flag) return false;
    shortcut.modifiers |= *flag;
    return true;
  };
  for (char c : modifiers) {
    if (c == '+' || c == '-') {
      if (!takeWord()) return std::nullopt;
    } else {
      word += c;
    }
  }
  if (!takeWord()) return std::nullopt;
  if (shortcut.modifiers == 0) shortcut.modifiers = kCommandKeyMask;
  shortcut.key = key.size() == 1 ? menuNameKey(key) : key;
  // Shift on a letter is the upper-case letter, as the key equivalent has it:
  // native menus match the typed character and show the key that way.
  if ((shortcut.modifiers & kShiftKeyMask) != 0 && shortcut.key.size() == 1 &&
      std::isalpha(static_cast<unsigned char>(shortcut.key[0]))) {
    shortcut.key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shortcut.key[0])));
  }
  return shortcut;
}

}  // namespace crv
