/*
 * Checks the pure rules behind menus. Handler names match menu item names regardless of case, and
 * captions drop their mnemonic ampersands. A single dash marks a separator, and separators are
 * hidden unless they sit between shown items. Shortcut text in several notations is parsed into a
 * key and a modifier mask. Each check calls one function directly, with no menus built.
 */
#include "corvane/KeyboardShortcut.h"
#include "corvane/MenuNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only case may differ. A dropped letter or an empty name never matches.
TEST(corvane_menu_names, handler_names_match_items_without_regard_to_case) {
  EXPECT_TRUE(crv::menuNamesMatch("helpFollowTarnwickonTwitter", "HelpFollowTarnwickonTwitter"));
  EXPECT_TRUE(crv::menuNamesMatch("helpjointheTarnwickMailingList", "HelpJointheTarnwickMailingList"));
  EXPECT_FALSE(crv::menuNamesMatch("EditPreferences", "EditPreference"));
  EXPECT_FALSE(crv::menuNamesMatch("", "x"));
}

TEST(corvane_menu_names, captions_drop_mnemonic_marks) {
  EXPECT_EQ(crv::displayCaption("&File"), "File");
  EXPECT_EQ(crv::displayCaption("Select &All"), "Select All");
  EXPECT_EQ(crv::displayCaption("Cu&t"), "Cut");
  // A doubled ampersand stands for one literal ampersand rather than a mark.
  EXPECT_EQ(crv::displayCaption("Fish && Chips"), "Fish & Chips");
  EXPECT_TRUE(crv::isSeparatorCaption("-"));
  // Only a single dash is a separator caption.
  EXPECT_FALSE(crv::isSeparatorCaption("--"));
}

// Rows written one character each: 'A' a shown item, 'h' a hidden item, '-' a
// separator; the answer writes the rows shown in the same way, hidden ones as '.'.
std::string shownRows(const std::string& rows) {
  // A '-' row is made a separator and an 'h' row is made hidden; 'A' is a shown item.
  std::vector<crv::MenuRow> menu;
  for (const char row : rows) menu.push_back({row == '-', row != 'h'});
  // Answers one flag per row, in the same order, so shown[i] belongs to rows[i].
  const std::vector<bool> shown = crv::rowsShown(menu);
  std::string answer;
  for (std::size_t i = 0; i < rows.size(); ++i) answer += shown[i] ? rows[i] : '.';
  return answer;
}

TEST(corvane_menu_names, separators_show_only_between_groups_of_shown_items) {
  struct Case {
    const char* what;
    const char* rows;
    const char* shown;
  };
  // A separator shows only when a shown item comes both before and after it, and only one shows
  // between the same two items. In "A--A" the second separator is hidden; in "A-hh-A" the hidden
  // items leave the second separator with no shown item after it within the group.
  const Case cases[] = {
      {"between two items", "A-A", "A-A"},
      {"at the top (tab items taken away)", "-A-A", ".A-A"},
      {"at the end (an item moved to another menu)", "A-A-", "A-A."},
      {"two in a row", "A--A", "A-.A"},
      {"two in a row at the end (an empty window list)", "A-A--", "A-A.."},
      {"around hidden items only", "A-hh-A", "A-...A"},
      {"a hidden item first", "h-A", "..A"},
      {"nothing but separators", "---", "..."},
      {"an empty menu", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shownRows(c.rows), c.shown) << c.what;
}

// Modifiers may come in any order, joined by '+' or '-'. Their names ignore case, and "alt" reads
// as Option. With Shift a letter key becomes upper case; without it, lower case. Command is always
// in the mask, even for a bare "Q". The last character is the key, so "Cmd++" and "Cmd+-" work.
TEST(corvane_keyboard_shortcut, parses_the_notations_menus_use) {
  using crv::KeyboardShortcut;
  const struct {
    const char* text;
    KeyboardShortcut expected;
  } cases[] = {
      {"Cmd+W", {"w", crv::kCommandKeyMask}},
      {"Cmd+Option+W", {"w", crv::kCommandKeyMask | crv::kOptionKeyMask}},
      {"option-command-W", {"w", crv::kCommandKeyMask | crv::kOptionKeyMask}},
      {"Ctrl-Cmd-F", {"f", crv::kCommandKeyMask | crv::kControlKeyMask}},
      {"command-shift-M", {"M", crv::kCommandKeyMask | crv::kShiftKeyMask}},
      {"alt-shift-command-M", {"M", crv::kCommandKeyMask | crv::kShiftKeyMask | crv::kOptionKeyMask}},
      {"Shift+Cmd+z", {"Z", crv::kCommandKeyMask | crv::kShiftKeyMask}},
      {"Cmd+Shift+=", {"=", crv::kCommandKeyMask | crv::kShiftKeyMask}},
      {"Cmd+,", {",", crv::kCommandKeyMask}},
      {"Cmd+]", {"]", crv::kCommandKeyMask}},
      {"Cmd++", {"+", crv::kCommandKeyMask}},
      {"Cmd+-", {"-", crv::kCommandKeyMask}},
      {"Q", {"q", crv::kCommandKeyMask}},
  };
  for (const auto& c : cases) {
    auto parsed = crv::parseShortcut(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
  // Empty text and an unknown modifier name give no shortcut.
  EXPECT_FALSE(crv::parseShortcut(""));
  EXPECT_FALSE(crv::parseShortcut("Hyper+W"));
}

}  // namespace
