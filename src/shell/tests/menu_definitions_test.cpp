/*
 * Checks the fixed menu-bar tables returned by mainMenuDefinitions, the text file type from
 * textFileType, and two text helpers that the menu code uses. The tests read the tables by
 * position, so reordering menus or items breaks the indexed checks below, even when names stay the
 * same.
 */
#include "MenuDefinitions.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <set>

using namespace shell;

TEST(menu_definitions, five_menus_in_bar_order) {
  std::vector<std::string> names;
  // Names are collected in table order, which must match the left-to-right bar order; the Window
  // menu at index 3 carries no items of its own.
  for (const MenuDefinition& menu : mainMenuDefinitions()) names.push_back(menu.menu.name);
  EXPECT_EQ(names, (std::vector<std::string>{"FileMenu", "EditMenu", "ViewMenu", "WindowMenu", "HelpMenu"}));
  EXPECT_TRUE(mainMenuDefinitions()[3].items.empty());
}

TEST(menu_definitions, names_are_unique_and_separators_have_no_shortcut) {
  std::set<std::string> seen;
  for (const MenuDefinition& menu : mainMenuDefinitions()) {
    EXPECT_TRUE(seen.insert(menu.menu.name).second);
    for (const MenuItemDefinition& item : menu.items) {
      EXPECT_TRUE(seen.insert(item.name).second) << item.name;
      // Every item needs a shortcut value except separators, which must have none.
      if (item.isSeparator()) EXPECT_FALSE(item.shortcut.has_value()) << item.name;
      else EXPECT_TRUE(item.shortcut.has_value()) << item.name;
    }
  }
  // The set holds menus and items together: 5 menus plus 3 File, 10 Edit, 8 View and 11 Help
  // items, with the empty Window menu adding none. A name repeated anywhere fails its insert
  // above.
  EXPECT_EQ(seen.size(), 5u + 3u + 10u + 8u + 11u);
}

TEST(menu_definitions, tab_items_and_refresh_do_not_enable_themselves) {
  for (const MenuItemDefinition& item : mainMenuDefinitions()[2].items) {
    // Only these five View items must have autoEnabled off; every other View item must have it on.
    const bool manual = item.name == "ViewNextTab" || item.name == "ViewPreviousTab" ||
                        item.name == "ViewMoveTabtoWindow" || item.name == "ViewMergeAllWindows" ||
                        item.name == "ViewRefresh";
    EXPECT_EQ(item.autoEnabled, !manual) << item.name;
  }
}

TEST(menu_definitions, localizable_captions_and_kinds) {
  const auto& edit = mainMenuDefinitions()[1].items;
  EXPECT_EQ(edit.back().name, "EditPreferences");
  EXPECT_EQ(edit.back().kind, MenuItemKind::Preferences);
  EXPECT_EQ(edit.back().captionKey, "templateStrings.kEditPreferences");
  // Index 7 of the ten Edit items; the caption is compared with its ampersand as stored.
  EXPECT_EQ(edit[7].caption, "Select &All");
  EXPECT_EQ(mainMenuDefinitions()[0].items[2].kind, MenuItemKind::Quit);
  EXPECT_EQ(mainMenuDefinitions()[4].items[0].kind, MenuItemKind::ApplicationMenu);
}

TEST(menu_definitions, placeholder_replaces_first_occurrence_only) {
  EXPECT_EQ(base::replaceFirst("Visit <publisher>'s Website...", "<publisher>", "Tarnwick"), "Visit Tarnwick's Website...");
  // An empty replacement leaves the spaces on both sides, so two spaces remain.
  EXPECT_EQ(base::replaceFirst("Contact <publisher> for support or feedback...", "<publisher>", ""),
            "Contact  for support or feedback...");
  // Only the first match is replaced; the second "<x>" stays.
  EXPECT_EQ(base::replaceFirst("<x> <x>", "<x>", "1"), "1 <x>");
}

TEST(menu_definitions, item_names_match_without_case) {
  EXPECT_TRUE(sameItemName("helpFollowTarnwickonTwitter", "HelpFollowTarnwickonTwitter"));
  EXPECT_TRUE(sameItemName("helpjointheTarnwickMailingList", "HelpJointheTarnwickMailingList"));
  // Case is ignored but length is not, so a name missing its last letter does not match.
  EXPECT_FALSE(sameItemName("HelpApphelp", "HelpApphel"));
}

TEST(menu_definitions, text_file_type) {
  const FileTypeDefinition& text = textFileType();
  EXPECT_EQ(text.name, "Text");
  EXPECT_EQ(text.extensions, ".text;.txt");
  EXPECT_EQ(text.identifier, "public.plain-text");
  EXPECT_TRUE(text.imported);
}
