/*
 * Drives the kit's takeover of the menu bar in a running application. A fixture builds File, View,
 * Window and Help menus, installs them as the menu bar and hands their items to the Pelkit make*
 * functions, which rename, caption and record them. The cases then open windows of various kinds
 * and run the event loop briefly so the window system catches up. They check enabling after an
 * updateEnabling pass, what choosing the items does (close all, full screen, about panel) and the
 * native Window menu. managedMenuItems is kept for the whole process, so the case that checks its
 * order runs alone when an earlier case has recorded first.
 */
#include "RunAlone.h"
#include "RunLoopUntil.h"
#include "kit/AppInfo.h"
#include "kit/ManagedMenuItems.h"

#include "corvane/ApplicationObject.h"
#include "corvane/MenuItem.h"
#include "corvane/WindowObject.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Control.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using crv::MenuItem;

// The menus of the application's menu bar that the kit takes over, as the
// start-up finds them.
struct MenuBarFixture {
  // An unnamed root; the constructor adds the four menus as its children.
  std::shared_ptr<MenuItem> bar = MenuItem::create("");
  // Names are as the start-up finds them; the makers rename them, for example FileCloseAll becomes
  // fileCloseAll and ViewEnterFullScreen becomes viewFullScreen.
  std::shared_ptr<MenuItem> closeAll = MenuItem::create("Close All", "FileCloseAll");
  std::shared_ptr<MenuItem> fullScreen = MenuItem::create("Enter Full Screen", "ViewEnterFullScreen");
  std::shared_ptr<MenuItem> about = MenuItem::create("About", "HelpAboutAppName");
  std::shared_ptr<MenuItem> help = MenuItem::create("Help", "HelpApphelp");
  // Starts empty; makeWindowMenu fills it with seven entries.
  std::shared_ptr<MenuItem> window = MenuItem::create("Window", "WindowMenu");

  MenuBarFixture() {
    auto file = MenuItem::create("File", "FileMenu");
    file->AddMenu(MenuItem::create("Close", "FileClose"));
    file->AddMenu(closeAll);
    auto view = MenuItem::create("View", "ViewMenu");
    view->AddMenu(fullScreen);
    auto helpMenu = MenuItem::create("Help", "HelpMenu");
    helpMenu->AddMenu(about);
    helpMenu->AddMenu(help);
    for (const auto& menu : {file, view, window, helpMenu}) bar->AddMenu(menu);
  }

  // The makers run in the order the record lists them: close all, full screen, about, help, then
  // the Window menu's four commands.
  void takeOver() {
    Pelkit::makeCloseAll(closeAll);
    Pelkit::makeFullScreenMenuItem(fullScreen);
    Pelkit::makeAboutApplication(about);
    Pelkit::makeApplicationHelp(help);
    Pelkit::makeWindowMenu(window, Pelkit::WindowMenuItems::Standard);
  }
};

struct RunningApplication : testing::Test {
  crv::Application application;
  std::unique_ptr<MenuBarFixture> menuBar;
  void SetUp() override {
    // The application starts before the menus are built, and the takeover runs only once the bar
    // is installed.
    application.start();
    menuBar = std::make_unique<MenuBarFixture>();
    application.setMenuBar(menuBar->bar);
    menuBar->takeOver();
  }
  // The program installs its menu bar once for good; a case installs one of
  // its own, which goes off the screen with the case, as no later case's is.
  void TearDown() override {
    ns::Menu(menuBar->bar->nativeSubmenu()).close();
    ns::Application::shared().setMainMenu(nil);
  }
  MenuBarFixture& menus() { return *menuBar; }
  // Document windows with a minimize button by default; the 50 ms run of the loop lets the window
  // appear before the case looks at it.
  std::shared_ptr<crv::Window> openWindow(const std::string& title, crv::Window::Kind kind = crv::Window::Kind::Document,
                                          bool minimize = true) {
    crv::Window::Options options;
    options.kind = kind;
    options.title = title;
    options.hasMinimizeButton = minimize;
    auto window = crv::makeWindow<crv::Window>(options);
    window->Show();
    skelby::test::runLoopFor(std::chrono::milliseconds(50));
    return window;
  }
  // Runs one enabling pass over the whole bar before reading the item, so the answer reflects the
  // windows open now.
  bool enabledAfterPass(const std::shared_ptr<MenuItem>& item) {
    menus().bar->updateEnabling();
    return item->Enabled();
  }
};

// Reads the native item's alternate flag, which the close-all item and the Center item carry.
bool isAlternate(const MenuItem& item) { return ns::MenuItem(item.native()).isAlternate(); }

TEST_F(RunningApplication, makers_name_caption_and_record_the_items) {
  // The record is kept for the process, whose one menu bar the program makes once.
  if (Pelkit::managedMenuItems().front() != menus().closeAll) {
    return skelby::test::runCurrentTestAlone("the first menu bar's items are recorded first");
  }
  std::vector<std::string> names;
  for (const auto& item : Pelkit::managedMenuItems()) names.push_back(item->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"fileCloseAll", "viewFullScreen", "appAboutApp", "helpApplicationHelp",
                                             "WindowMinimize", "WindowZoom", "windowCenter",
                                             "WindowBringAllToFront"}));
  const std::string appName = Pelkit::infoLocalizedAppName();
  EXPECT_EQ(menus().about->Text(), "About " + appName);
  EXPECT_EQ(menus().help->Text(), appName + " Help");
  // Close All is an alternate item on option-command-W, shown in place of the plain Close item.
  EXPECT_EQ(menus().closeAll->Shortcut(), "option-command-W");
  EXPECT_TRUE(isAlternate(*menus().closeAll));
  // The child was renamed fileCloseAll, yet the lookup by the old capitalisation still finds it.
  EXPECT_EQ(menus().bar->Child("FileCloseAll"), menus().closeAll) << "the name lookup ignores case";

  // Seven entries: three commands, a separator, Bring All to Front and two separators, the last of
  // which lastItem returns.
  ASSERT_EQ(menus().window->Count(), 7);
  EXPECT_EQ(menus().window->Name(), "WindowMenu");
  EXPECT_EQ(menus().window->Text(), "Window");
  const std::vector<std::string> captions = {"Minimize", "Zoom", "Center", "-", "Bring All to Front", "-", "-"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(menus().window->Item(i)->Text(), captions[i]) << i;
  EXPECT_TRUE(isAlternate(*menus().window->Item(2)));
  EXPECT_EQ(menus().window->Item(4)->Shortcut(), "");
  EXPECT_EQ(Pelkit::lastItem(*menus().window), menus().window->Item(6));

  // The submenu is registered as the application's windows menu, where the system lists the open
  // windows.
  EXPECT_EQ(ns::Application::shared().windowsMenu(), menus().window->nativeSubmenu());
}

TEST_F(RunningApplication, items_are_enabled_only_with_a_document_window) {
  // A global floating window is not a document window. With only it open, every item that needs a
  // window is disabled, while About and Help stay enabled.
  auto overlay = openWindow("overlay", crv::Window::Kind::GlobalFloating);
  for (const auto& name : {"fileCloseAll", "viewFullScreen", "WindowMinimize", "WindowZoom", "windowCenter",
                           "WindowBringAllToFront"}) {
    EXPECT_FALSE(enabledAfterPass(menus().bar->Child(name))) << name;
  }
  EXPECT_TRUE(enabledAfterPass(menus().about));
  EXPECT_TRUE(enabledAfterPass(menus().help));

  // Opened without a minimize button, so Minimize stays disabled while the other window items turn
  // on.
  auto document = openWindow("Notes", crv::Window::Kind::Document, false);
  EXPECT_EQ(Pelkit::firstDocumentWindow(application), document.get());
  EXPECT_TRUE(enabledAfterPass(menus().closeAll));
  EXPECT_TRUE(enabledAfterPass(menus().bar->Child("windowCenter")));
  EXPECT_TRUE(enabledAfterPass(menus().bar->Child("WindowZoom")));
  EXPECT_FALSE(enabledAfterPass(menus().bar->Child("WindowMinimize"))) << "no minimize button";
  EXPECT_EQ(menus().fullScreen->Text(), "Enter Full Screen");
  // No action runs for Minimize on a window that has no minimize button.
  EXPECT_FALSE(Pelkit::managedMenuitemAction(*menus().bar->Child("WindowMinimize")));
}

TEST_F(RunningApplication, close_all_closes_every_window_of_any_kind) {
  auto overlay = openWindow("overlay", crv::Window::Kind::GlobalFloating);
  auto first = openWindow("first");
  auto second = openWindow("second");
  ASSERT_EQ(application.WindowCount(), 3);
  // Closing happens later on the run loop, so the case waits until the window count reaches zero;
  // windows of every kind, the overlay included, go.
  EXPECT_FALSE(menus().closeAll->choose()) << "the handler never reports the choice handled";
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return application.WindowCount() == 0; }));
  EXPECT_TRUE(overlay->IsClosed());
  EXPECT_TRUE(first->IsClosed());
  EXPECT_TRUE(second->IsClosed());
}

TEST_F(RunningApplication, full_screen_item_toggles_the_document_window) {
  auto document = openWindow("Notes");
  // The windowed frame is kept so the width can be compared after leaving full screen.
  const base::DoubleRect windowed = ns::Window(document->native()).frame();
  EXPECT_TRUE(enabledAfterPass(menus().fullScreen));
  EXPECT_EQ(menus().fullScreen->Text(), "Enter Full Screen");

  EXPECT_FALSE(menus().fullScreen->choose());
  // The 100 ms run of the loop lets the toggle take effect before the window is checked.
  skelby::test::runLoopFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(Pelkit::isFullScreen(*document));
  // The whole screen, as far as the window system lets a titled window go.
  const ns::Screen screen(ns::Window(document->native()).screen());
  const base::DoubleRect full = ns::Window(document->native()).frame();
  // The width must match the screen's, and the height must reach at least the visible frame, since
  // a titled window may not cover everything.
  EXPECT_EQ(full.width(), screen.frame().width());
  EXPECT_GE(full.height(), screen.visibleFrame().height());
  EXPECT_TRUE(enabledAfterPass(menus().fullScreen));
  EXPECT_EQ(menus().fullScreen->Text(), "Exit Full Screen");

  EXPECT_FALSE(menus().fullScreen->choose());
  skelby::test::runLoopFor(std::chrono::milliseconds(100));
  EXPECT_FALSE(Pelkit::isFullScreen(*document));
  // Leaving full screen restores the windowed width; the caption goes back only after another
  // enabling pass.
  EXPECT_EQ(ns::Window(document->native()).frame().width(), windowed.width());
  menus().bar->updateEnabling();
  EXPECT_EQ(menus().fullScreen->Text(), "Enter Full Screen");
}

// A window of a fixed size (the preferences window) cannot fill the screen:
// the item is disabled, and choosing it anyway leaves the window as it is.
TEST_F(RunningApplication, full_screen_item_is_disabled_for_a_window_the_user_cannot_resize) {
  crv::Window::Options options;
  options.title = "Fixed";
  // Not resizeable, which is what disables the full-screen item for this window.
  options.resizeable = false;
  auto fixed = crv::makeWindow<crv::Window>(options);
  fixed->Show();
  skelby::test::runLoopFor(std::chrono::milliseconds(50));
  const base::IntRect before = fixed->Bounds();
  EXPECT_FALSE(enabledAfterPass(menus().fullScreen));
  EXPECT_EQ(menus().fullScreen->Text(), "Enter Full Screen");

  EXPECT_FALSE(menus().fullScreen->choose());
  skelby::test::runLoopFor(std::chrono::milliseconds(100));
  EXPECT_FALSE(Pelkit::isFullScreen(*fixed));
  // The bounds are unchanged, so choosing the disabled item has no effect.
  EXPECT_EQ(fixed->Bounds(), before);
}

// Collects the titles of a native menu's items, including those the system adds.
std::vector<std::string> nativeItemTitles(id menu) {
  std::vector<std::string> titles;
  for (id item : ns::Menu(menu).items()) titles.push_back(ns::MenuItem(item).title());
  return titles;
}

TEST_F(RunningApplication, the_window_menu_lists_the_open_windows) {
  auto notes = openWindow("Shopping Notes");
  // The system adds the window's entry to the Window menu some time after it is shown, so the loop
  // is polled until the title appears.
  ASSERT_TRUE(skelby::test::runLoopUntil([&] {
    const auto titles = nativeItemTitles(menus().window->nativeSubmenu());
    return std::find(titles.begin(), titles.end(), "Shopping Notes") != titles.end();
  })) << "the system keeps the window list in the Window menu";
}

TEST_F(RunningApplication, about_shows_the_about_panel) {
  const ns::Application nsApp = ns::Application::shared();
  // Counts the application's visible windows, so a new panel shows up as a rise over the count
  // taken before.
  auto visibleWindows = [&] {
    int visible = 0;
    for (id window : nsApp.windows()) visible += ns::Window(window).isVisible() ? 1 : 0;
    return visible;
  };
  const int before = visibleWindows();
  EXPECT_FALSE(menus().about->choose());
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return visibleWindows() > before; }));
}

// The panel is the program's own: it tells the bundle's copyright and
// publisher and the version line it was given, names nothing of GNUstep's
// (no unknown author, theme or release), and takes the keys.
TEST_F(RunningApplication, the_about_panel_tells_the_copyright_and_publisher_and_takes_the_keys) {
  EXPECT_FALSE(menus().about->choose());
  ns::Window panel;
  // Polls the visible windows until one has a title starting with "About ".
  ASSERT_TRUE(skelby::test::runLoopUntil([&] {
    for (id window : ns::Application::shared().windows()) {
      if (ns::Window(window).isVisible() && ns::Window(window).title().starts_with("About ")) {
        panel = ns::Window(window);
      }
    }
    return static_cast<bool>(panel);
  }));
  // Must not be GNUstep's own info panel class.
  EXPECT_FALSE(panel.isKindOf("GSInfoPanel"));
  std::string texts;
  // Walks every view under the content view depth-first and gathers the text of each text field,
  // one per line.
  std::vector<ns::View> pending{panel.contentView()};
  while (!pending.empty()) {
    const ns::View view = pending.back();
    pending.pop_back();
    if (view.isKindOf("NSTextField")) texts += ns::Control(view.get()).stringValue() + "\n";
    for (id subview : view.subviews()) pending.push_back(ns::View(subview));
  }
  EXPECT_NE(texts.find("Copyright \u00a9 "), std::string::npos) << texts;
  EXPECT_NE(texts.find(Pelkit::infoPublisherName()), std::string::npos) << texts;
  EXPECT_NE(texts.find(Pelkit::infoArchitecture(Pelkit::ArchitectureName::Display) + " Version "), std::string::npos)
      << texts;
  // None of these words may appear in the gathered text.
  for (const char* foreign : {"Unknown", "GNUstep", "Theme", "Release"}) {
    EXPECT_EQ(texts.find(foreign), std::string::npos) << foreign << " in " << texts;
  }
  // The panel must become the key window before it is closed.
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return panel.isKeyWindow(); }));
  panel.close();
}

}  // namespace
