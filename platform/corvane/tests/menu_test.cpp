#include "corvane/Application.h"
#include "corvane/MenuItem.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

namespace {

using crv::MenuItem;

std::shared_ptr<MenuItem> sampleBar() {
  auto bar = MenuItem::create("", "MainMenuBar");
  auto file = MenuItem::create("&File", "FileMenu");
  bar->AddMenu(file);
  file->AddMenu(MenuItem::create("Close", "FileClose"));
  file->AddMenu(MenuItem::create("-", "FileSeparator"));
  file->AddMenu(MenuItem::create("&Quit", "FileQuit", MenuItem::Kind::Quit));
  auto help = MenuItem::create("Help", "HelpMenu");
  bar->AddMenu(help);
  auto more = MenuItem::create("More", "HelpMore");
  help->AddMenu(more);
  more->AddMenu(MenuItem::create("Follow on Twitter", "HelpFollowTarnwickonTwitter"));
  help->AddMenu(MenuItem::create("Refresh", "ViewRefresh"));
  return bar;
}

TEST(corvane_menu, items_are_found_by_name_at_any_depth) {
  crv::Application app;
  app.start();  // native menus need the native application
  auto bar = sampleBar();
  auto deep = bar->Child("HelpFollowTarnwickonTwitter");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->Parent()->Name(), "HelpMore");
  EXPECT_EQ(bar->Child("helpfollowtarnwickontwitter"), deep);  // without regard to case
  EXPECT_FALSE(bar->Child("NoSuchItem"));
  EXPECT_EQ(objc::toString(objc::send(bar->Child("FileMenu")->native(), "title")), "File");
  EXPECT_TRUE(bar->Child("FileSeparator")->IsSeparator());
  EXPECT_TRUE(bar->RemoveByName("ViewRefresh"));
  EXPECT_FALSE(bar->Child("ViewRefresh"));
  EXPECT_EQ(objc::send<long>(bar->Child("HelpMenu")->nativeSubmenu(), "numberOfItems"), 1);
}

TEST(corvane_menu, handlers_registered_by_name_match_without_regard_to_case) {
  crv::Application app;
  app.start();
  auto bar = sampleBar();
  int followed = 0;
  app.AddMenuHandler("helpFollowTarnwickonTwitter", [&] {
    ++followed;
    return true;
  });
  auto item = bar->Child("HelpFollowTarnwickonTwitter");
  EXPECT_TRUE(item->choose());
  // The same through the native menu, as a click or shortcut would.
  id submenu = bar->Child("HelpMore")->nativeSubmenu();
  objc::send<void, long>(submenu, "performActionForItemAtIndex:", 0L);
  EXPECT_EQ(followed, 2);
  EXPECT_FALSE(bar->Child("FileClose")->choose());  // nobody handles it
}

TEST(corvane_menu, enabling_pass_runs_item_rules_then_application_then_items) {
  crv::Application app;
  app.start();
  auto bar = sampleBar();
  app.setMenuBar(bar);
  app.AddMenuHandler("FileClose", [] { return true; });
  auto twitter = bar->Child("HelpFollowTarnwickonTwitter");
  auto refresh = bar->Child("ViewRefresh");
  refresh->setAutoEnabled(false);
  twitter->setAutoEnabled(false);
  app.EnableMenuItems = [&] { twitter->setEnabled(true); };
  bool refreshAsked = false;
  refresh->EnableMenu = [&] { refreshAsked = true; };
  bar->updateEnabling();
  EXPECT_TRUE(bar->Child("FileClose")->Enabled());  // a handler exists
  EXPECT_TRUE(bar->Child("FileQuit")->Enabled());
  EXPECT_TRUE(twitter->Enabled());                  // enabled by the application's event
  EXPECT_FALSE(refresh->Enabled());                 // not auto-enabled, its event left it
  EXPECT_TRUE(refreshAsked);
}

TEST(corvane_menu, shortcuts_become_key_equivalents) {
  crv::Application app;
  app.start();
  auto item = MenuItem::create("Close All", "fileCloseAll");
  item->setShortcut("option-command-W");
  EXPECT_EQ(objc::toString(objc::send(item->native(), "keyEquivalent")), "w");
  EXPECT_EQ(objc::send<unsigned long>(item->native(), "keyEquivalentModifierMask"), (1UL << 19) | (1UL << 20));
  item->setShortcut("");
  EXPECT_EQ(objc::toString(objc::send(item->native(), "keyEquivalent")), "");
}

}  // namespace
