/*
 * Checks how Command, Option and Control are reported to users, with each modifier shown by the
 * desktop name of the X key it sits on. The first test walks every entry of modifierKeySettings()
 * and expects Command on Ctrl, Option on Alt and Control on Super, set through exactly six GNUstep
 * settings. The others expect modifierKeyWord to turn keysyms into desktop words, and
 * shortcutDisplayText to build the text of a shortcut from a key and modifier flags.
 */
#include "macos/ModifierKeyMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace macos {
namespace {

TEST(modifier_key_map, command_is_control_option_is_alt_and_control_is_super) {
  std::set<std::string> settings;
  for (const ModifierKeySetting& entry : modifierKeySettings()) {
    settings.insert(entry.setting);
    // Each entry is judged by the word its keysym gets, so the test does not depend on whether
    // that keysym is a left or right key.
    const std::string word = modifierKeyWord(entry.keysym);
    switch (entry.modifier) {
      case Modifier::Command: EXPECT_EQ(word, "Ctrl") << entry.setting; break;
      case Modifier::Option: EXPECT_EQ(word, "Alt") << entry.setting; break;
      case Modifier::Control: EXPECT_EQ(word, "Super") << entry.setting; break;
    }
  }
  // Each modifier's first and second key, so that none is left at GNUstep's
  // own choice (Command on the left Alt key).
  EXPECT_EQ(settings, (std::set<std::string>{"GSFirstCommandKey", "GSSecondCommandKey", "GSFirstAlternateKey",
                                             "GSSecondAlternateKey", "GSFirstControlKey", "GSSecondControlKey"}));
}

TEST(modifier_key_map, keys_are_named_as_a_desktop_names_them) {
  const struct {
    const char* keysym;
    const char* word;
  } cases[] = {
      {"Control_L", "Ctrl"}, {"Control_R", "Ctrl"}, {"Alt_L", "Alt"},     {"Alt_R", "Alt"},
      {"Super_R", "Super"},  {"Meta_L", "Meta"},    {"Hyper_L", "Hyper"}, {"ISO_Level3_Shift", "AltGr"},
      {"Mode_switch", "AltGr"}, {"F13", "F13"},     {"_L", "_L"},
  };
  // Left and right keys share one word, the two AltGr keysyms give "AltGr", and anything not known
  // passes through unchanged, even a bare "_L".
  for (const auto& c : cases) EXPECT_EQ(modifierKeyWord(c.keysym), c.word) << c.keysym;
}

TEST(modifier_key_map, shortcuts_read_in_the_desktops_words) {
  const struct {
    const char* key;
    std::uint64_t flags;
    const char* shown;
  } cases[] = {
      {"q", kCommandFlag, "Ctrl+Q"},
      {"w", kCommandFlag | kOptionFlag, "Ctrl+Alt+W"},
      {"M", kCommandFlag | kShiftFlag, "Ctrl+Shift+M"},
      {"M", kCommandFlag, "Ctrl+Shift+M"},  // an upper-case key equivalent means Shift
      {"M", kCommandFlag | kOptionFlag | kShiftFlag, "Ctrl+Alt+Shift+M"},
      {"f", kControlFlag | kCommandFlag, "Super+Ctrl+F"},
      {",", kCommandFlag, "Ctrl+,"},
      {"]", kCommandFlag, "Ctrl+]"},
      {"x", 0, "X"},
      {"", kCommandFlag, ""},
  };
  // Words come in the order Control, Command, Option, Shift, and then the key in upper case. For
  // example, "M" with only Command gives "Ctrl+Shift+M", and an empty key gives empty text
  // whatever the flags are.
  for (const auto& c : cases) EXPECT_EQ(shortcutDisplayText(c.key, c.flags), c.shown) << c.key << " " << c.flags;
}

TEST(modifier_key_map, shortcuts_follow_the_keys_a_user_chose) {
  ModifierWords words;
  words.command = "Super";
  words.control = "Ctrl";
  // The order follows the modifier, not the word: Control's word ("Ctrl" here) still comes before
  // Command's ("Super").
  EXPECT_EQ(shortcutDisplayText("f", kControlFlag | kCommandFlag, words), "Ctrl+Super+F");
}

}  // namespace
}  // namespace macos
