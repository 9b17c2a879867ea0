#include "corvane/ApplicationObject.h"
#include "corvane/EventFailureRecovery.h"
#include "corvane/MenuItem.h"
#include "corvane/MenuTracking.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  EXPECT_EQ(ns::MenuItem(bar->Child("FileMenu")->native()).title(), "File");
  EXPECT_TRUE(bar->Child("FileSeparator")->IsSeparator());
  EXPECT_TRUE(bar->RemoveByName("ViewRefresh"));
  EXPECT_FALSE(bar->Child("ViewRefresh"));
  EXPECT_EQ(ns::Menu(bar->Child("HelpMenu")->nativeSubmenu()).numberOfItems(), 1);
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
  ns::Menu(bar->Child("HelpMore")->nativeSubmenu()).performActionForItemAt(0);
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

// What a menu shows beside an item for its shortcut.
std::string shownShortcut(const MenuItem& item) {
  const objc::Ref cell = ns::MenuItemCell::make();
  ns::MenuItemCell(cell.get()).setMenuItem(ns::MenuItem(item.native()));
  return ns::MenuItemCell(cell.get()).keyEquivalentText();
}

TEST(corvane_menu, shortcuts_become_key_equivalents) {
  crv::Application app;
  app.start();
  constexpr unsigned long kShift = ns::EventModifierFlagShift, kOption = ns::EventModifierFlagOption,
                          kCommand = ns::EventModifierFlagCommand;
  const struct {
    const char* shortcut;
    const char* key;
    unsigned long mask;
  } cases[] = {
      {"option-command-W", "w", kOption | kCommand},
      {"command-M", "m", kCommand},
      // Shift on a letter is typed, matched and shown as the upper-case letter.
      {"command-shift-M", "M", kShift | kCommand},
      {"alt-shift-command-M", "M", kShift | kOption | kCommand},
  };
  auto item = MenuItem::create("Close All", "fileCloseAll");
  for (const auto& c : cases) {
    item->setShortcut(c.shortcut);
    EXPECT_EQ(ns::MenuItem(item->native()).keyEquivalent(), c.key) << c.shortcut;
    EXPECT_EQ(ns::MenuItem(item->native()).keyEquivalentModifierMask(), c.mask) << c.shortcut;
  }
  item->setShortcut("");
  EXPECT_EQ(ns::MenuItem(item->native()).keyEquivalent(), "");
}

TEST(corvane_menu, shift_shortcuts_read_differently_from_the_same_key_without_shift) {
  crv::Application app;
  app.start();
  auto minimize = MenuItem::create("Minimize", "WindowMinimize");
  minimize->setShortcut("command-M");
  auto zoom = MenuItem::create("Zoom", "WindowZoom");
  zoom->setShortcut("command-shift-M");
  if (!ns::MenuItemCell(ns::MenuItemCell::make().get()).respondsTo("_keyEquivalentString")) {
    GTEST_SKIP() << "no way to read what a menu shows";
  }
  EXPECT_NE(shownShortcut(*minimize), shownShortcut(*zoom));
  EXPECT_NE(shownShortcut(*zoom).find('M'), std::string::npos) << shownShortcut(*zoom);
}

// The rows of a native menu, separators as "-".
std::vector<std::string> shownRows(id nativeMenu) {
  const ns::Menu menu(nativeMenu);
  std::vector<std::string> rows;
  for (ns::NSInteger i = 0; i < menu.numberOfItems(); ++i) {
    const ns::MenuItem item = menu.itemAt(i);
    rows.push_back(item.isSeparatorItem() ? "-" : item.title());
  }
  return rows;
}

// A bar shaped like the program's: quit, preferences and application-menu
// items spread over its menus, and a Window menu still empty.
std::shared_ptr<MenuItem> barWithApplicationItems() {
  using Kind = MenuItem::Kind;
  auto bar = MenuItem::create("", "MainMenuBar");
  auto file = MenuItem::create("&File", "FileMenu");
  bar->AddMenu(file);
  file->AddMenu(MenuItem::create("Close", "FileClose"));
  file->AddMenu(MenuItem::create("&Quit", "FileQuit", Kind::Quit));
  auto edit = MenuItem::create("&Edit", "EditMenu");
  bar->AddMenu(edit);
  edit->AddMenu(MenuItem::create("Cu&t", "EditCut"));
  edit->AddMenu(MenuItem::create("-", "UntitledSeparator0"));
  edit->AddMenu(MenuItem::create("Preferences", "EditPreferences", Kind::Preferences));
  bar->AddMenu(MenuItem::create("Window", "WindowMenu"));
  auto help = MenuItem::create("Help", "HelpMenu");
  bar->AddMenu(help);
  help->AddMenu(MenuItem::create("About App Name", "HelpAboutAppName", Kind::ApplicationMenu));
  help->AddMenu(MenuItem::create("-", "UntitledSeparator", Kind::ApplicationMenu));
  help->AddMenu(MenuItem::create("Check for Updates...", "HelpCheckforUpdates", Kind::ApplicationMenu));
  help->AddMenu(MenuItem::create("-", "UntitledSeparator2", Kind::ApplicationMenu));
  help->AddMenu(MenuItem::create("App Help", "HelpApphelp"));
  return bar;
}

TEST(corvane_menu, installed_bar_shows_quit_preferences_and_application_items_in_the_application_menu) {
  crv::Application app;
  app.start();
  auto bar = barWithApplicationItems();
  int preferencesShown = 0;
  app.AddMenuHandler("EditPreferences", [&] {
    ++preferencesShown;
    return true;
  });
  app.setMenuBar(bar);
  const ns::Application nsApp = ns::Application::shared();
  const ns::Menu mainMenu(nsApp.mainMenu());
  id applicationMenu = bar->nativeApplicationMenu();
  ASSERT_NE(applicationMenu, nil);
  const std::string appTitle = ns::Menu(applicationMenu).title();
  EXPECT_EQ(shownRows(mainMenu.get()), (std::vector<std::string>{appTitle, "File", "Edit", "Window", "Help"}));
  EXPECT_EQ(mainMenu.itemAt(0).submenu().get(), applicationMenu);
  EXPECT_EQ(shownRows(applicationMenu), (std::vector<std::string>{"About App Name", "-", "Check for Updates...", "-",
                                                                     "Preferences", "-", "Quit"}));
  EXPECT_EQ(shownRows(bar->Child("FileMenu")->nativeSubmenu()), std::vector<std::string>{"Close"});
  EXPECT_EQ(shownRows(bar->Child("EditMenu")->nativeSubmenu()), (std::vector<std::string>{"Cut", "-"}));
  EXPECT_EQ(shownRows(bar->Child("HelpMenu")->nativeSubmenu()), std::vector<std::string>{"App Help"});
  // The program still finds them in their menus, and choosing them natively works.
  EXPECT_EQ(bar->Child("FileQuit")->Parent()->Name(), "FileMenu");
  ns::Menu(applicationMenu).performActionForItemAt(4);
  EXPECT_EQ(preferencesShown, 1);

  // Later changes to the menus keep both places in order; installing again changes nothing.
  auto help = bar->Child("HelpMenu");
  help->Insert(0, MenuItem::create("Contact", "HelpContactpublisher"));
  help->AddMenu(MenuItem::create("Tips", "HelpTips"));
  EXPECT_EQ(shownRows(help->nativeSubmenu()), (std::vector<std::string>{"Contact", "App Help", "Tips"}));
  EXPECT_TRUE(bar->RemoveByName("HelpCheckforUpdates"));
  app.setMenuBar(bar);
  EXPECT_EQ(shownRows(applicationMenu),
            (std::vector<std::string>{"About App Name", "-", "Preferences", "-", "Quit"}))
      << "no separator doubled where an item left";
  EXPECT_EQ(shownRows(nsApp.mainMenu()).size(), 5u);
}

TEST(corvane_menu, installed_bar_gives_an_empty_menu_its_own_native_menu) {
  crv::Application app;
  app.start();
  auto bar = barWithApplicationItems();
  app.setMenuBar(bar);
  const ns::Menu window = ns::MenuItem(bar->Child("WindowMenu")->native()).submenu();
  ASSERT_TRUE(window);
  EXPECT_EQ(window.numberOfItems(), 0);
  // A menu added later to the installed bar gets one too, before any item.
  auto view = MenuItem::create("View", "ViewMenu");
  bar->Insert(2, view);
  EXPECT_TRUE(ns::MenuItem(view->native()).submenu());
  EXPECT_EQ(shownRows(ns::Application::shared().mainMenu()),
            (std::vector<std::string>{ns::Menu(bar->nativeApplicationMenu()).title(), "File", "Edit", "View", "Window",
                                      "Help"}));
}

// Items taken away, moved to the application menu or listed by the system
// leave no separator at either end of a menu and none doubled.
TEST(corvane_menu, separators_show_only_between_shown_items_after_each_enabling_pass) {
  crv::Application app;
  app.start();
  auto bar = barWithApplicationItems();  // Edit: Cut, a separator, Preferences (moved away)
  auto view = MenuItem::create("View", "ViewMenu");
  bar->Insert(2, view);
  for (const char* caption : {"-", "Refresh", "-", "-", "Enter Full Screen", "-"}) {
    view->AddMenu(MenuItem::create(caption, std::string("View") + caption));
  }
  app.setMenuBar(bar);
  bar->updateEnabling();
  EXPECT_EQ(shownRows(view->nativeSubmenu()), (std::vector<std::string>{"Refresh", "-", "Enter Full Screen"}));
  EXPECT_EQ(shownRows(bar->Child("EditMenu")->nativeSubmenu()), std::vector<std::string>{"Cut"});
  EXPECT_EQ(shownRows(bar->nativeApplicationMenu()),
            (std::vector<std::string>{"About App Name", "-", "Check for Updates...", "-", "Preferences", "-", "Quit"}));

  // A row taken away later takes its separator with it at the next pass,
  // and brings it back when it returns.
  const auto fullScreen = bar->Child("ViewEnter Full Screen");
  view->Remove(*fullScreen);
  bar->updateEnabling();
  EXPECT_EQ(shownRows(view->nativeSubmenu()), std::vector<std::string>{"Refresh"});
  view->Insert(4, fullScreen);
  bar->updateEnabling();
  EXPECT_EQ(shownRows(view->nativeSubmenu()), (std::vector<std::string>{"Refresh", "-", "Enter Full Screen"}));
}

// GNUstep announces the end of a menu tracking only when it ends well: one
// that an exception ended left every later choice of the menu bar waiting
// for an end that never came.
TEST(corvane_menu, a_tracking_ended_by_a_failure_holds_back_no_later_choice) {
  crv::Application app;
  app.start();
  crv::followMenuTracking();
  const ns::NotificationCenter center = ns::NotificationCenter::defaultCenter();
  center.post("NSMenuDidBeginTrackingNotification", nil);
  int ran = 0;
  crv::runWhenMenusClosed([&] { ++ran; });
  EXPECT_EQ(ran, 0) << "waits while the menu is tracked";

  crv::restoreWindowsAfterFailure();  // the tracking raised; no end is announced
  EXPECT_FALSE(crv::menuTracking());
  crv::runWhenMenusClosed([&] { ++ran; });
  EXPECT_EQ(ran, 1) << "a later choice runs at once; the one made in the failed tracking is dropped";
}

}  // namespace
