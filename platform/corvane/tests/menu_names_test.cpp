#include "corvane/KeyboardShortcut.h"
#include "corvane/MenuNames.h"

#include <gtest/gtest.h>

namespace {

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
  EXPECT_EQ(crv::displayCaption("Fish && Chips"), "Fish & Chips");
  EXPECT_TRUE(crv::isSeparatorCaption("-"));
  EXPECT_FALSE(crv::isSeparatorCaption("--"));
}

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
  EXPECT_FALSE(crv::parseShortcut(""));
  EXPECT_FALSE(crv::parseShortcut("Hyper+W"));
}

}  // namespace
