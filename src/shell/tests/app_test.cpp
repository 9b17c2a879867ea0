/*
 * Start-up tests for the application on the two-display layout, run through AppStartTest, whose
 * startApp declares file types, registers menu handlers and starts the app. Each case checks one
 * part of start-up as the running program shows it. These parts are the update engine's
 * configuration and first silent check, the notch and menu bar texts, menu handler lookup, help
 * pages opened through an xdg-open script placed first on PATH, a display being removed, the
 * Window menu, and appearance changes. Windows, menus and bus messages only change as the main
 * loop runs, so most checks wait with runLoopUntil instead of reading the state at once.
 */
#include "App.h"
#include "IsolatedSettings.h"
#include "kit/tests/AlertDriver.h"
#include "FileContents.h"
#include "ShellTestSupport.h"
#include "DisplayLayoutFixture.h"
#include "MainMenuBar.h"
#include "NotchSettings.h"
#include "RunLoopUntil.h"
#include "ShellDefaults.h"
#include "corvane/MenuItem.h"
#include "corvane/WindowObject.h"
#include "kit/LaunchSetup.h"
#include "notchWindow.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Application.h"
#include "objc/Strings.h"
#include "bridge/macOSThemeColors.h"
#include "services/tkNotificationCenter.h"
#include "update/engine/RsaSignature.h"
#include "update/engine/UpdateWindow.h"
#include "update/engine/YsUpdateEngineV9.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using app_start = shell::test::AppStartTest;

namespace {

namespace fs = std::filesystem;

// An update window that only writes down what the engine asks of it, with
// what the engine held at that moment (it fetches nothing).
class RecordingUpdateWindow : public update::UpdateWindow {
 public:
  using UpdateWindow::UpdateWindow;
  // Checks that the key, the silent-show flag, the default address and the menu item are all set
  // at the moment run is called, not just afterwards.
  void run() override {
    calls.push_back("run");
    configuredBeforeRun = !engine().signingPublicKey.empty() && engine().showIfUpdatesFoundWhileOnSilent &&
                          !engine().updateFileURLDefault.empty() && engine().menuitem() != nullptr;
  }
  // These calls are ignored, as the cases here only follow hide, run and showWhenReady.
  void setProgressTitle(const std::string&) override {}
  void updateProgress() override {}
  void displayError(const std::string&, const std::string&) override {}
  void showNoUpdates(const std::string&) override {}
  void showUpdate(const update::UpdatePresentation&) override {}
  void closeSoon() override {}
  void hide() override { calls.push_back("hide"); }
  void showWhenReady() override { calls.push_back("showWhenReady"); }

  // Calls are kept in order, so a case can tell whether hide came before run.
  std::vector<std::string> calls;
  bool configuredBeforeRun = false;
};

}  // namespace

TEST_F(app_start, open_configures_the_update_engine_then_checks_and_the_menu_item_checks_now) {
  std::vector<std::shared_ptr<RecordingUpdateWindow>> windows;
  update::YsUpdateEngineV9& engine = update::YsUpdateEngineV9::shared();
  // Every window the engine makes is kept in `windows`. The engine is a shared object, so this
  // factory is reset at the end of the case, because it captures a local by reference.
  engine.services().makeWindow = [&](update::YsUpdateEngineV9& owner) {
    windows.push_back(std::make_shared<RecordingUpdateWindow>(owner));
    return windows.back();
  };
  startApp();
  // rsaKeyCheck validates the key the engine actually holds, rather than comparing it with a fixed
  // string.
  EXPECT_TRUE(update::rsaKeyCheck(engine.signingPublicKey)) << "the bundle's key: " << engine.signingPublicKey;
  EXPECT_TRUE(engine.showIfUpdatesFoundWhileOnSilent);
  EXPECT_EQ(engine.updateFileURLDefault, "https://www.tarnwick.example/skelby/skelby1x.ysuf");
  EXPECT_EQ(engine.menuitem(), item("HelpCheckforUpdates"));
  EXPECT_EQ(item("HelpCheckforUpdates")->Text(), "Check for Updates...");

  // First launch: the scheduled check runs silently in a hidden window, once
  // everything else has been handed over.
  ASSERT_EQ(windows.size(), 1u);
  // The scheduled check hides its window before running, so nothing shows on a first launch.
  EXPECT_EQ(windows[0]->calls, (std::vector<std::string>{"hide", "run"}));
  EXPECT_EQ(windows[0]->mode, update::updateOperationModeValue::silent);
  EXPECT_TRUE(windows[0]->configuredBeforeRun);
  EXPECT_TRUE(engine.lastUpdateCheck().has_value()) << "kept in the user defaults";

  EXPECT_TRUE(item("HelpCheckforUpdates")->choose());
  // Choosing the menu item reuses the same window object: it runs again and is then shown, so its
  // calls grow by run and showWhenReady.
  EXPECT_EQ(windows[0]->calls, (std::vector<std::string>{"hide", "run", "run", "showWhenReady"}));
  engine.services().makeWindow = nullptr;
}

TEST_F(app_start, open_shows_the_notch_and_reworks_the_menu_bar) {
  startApp();
  EXPECT_EQ(shell::App(), app_.get());
  auto notch = app_->currentNotch();
  ASSERT_NE(notch, nullptr);
  EXPECT_TRUE(notch->Visible());
  // 901 is kOnMain's left edge, the notch's default place on the main display.
  EXPECT_EQ(notch->Left(), 901);
  EXPECT_EQ(item("HelpContactpublisher")->Text(), "Contact Tarnwick Software for support or feedback...");
  EXPECT_EQ(item("HelpVisitpublishersWebsite")->Text(), "Visit Tarnwick Software's Website...");
  const bool tabbing = Pelkit::supportsTabbing();
  // The tab items are expected exactly when the platform supports tabbing, and to be absent
  // otherwise.
  for (const char* name : {"ViewMergeAllWindows", "ViewNextTab", "ViewPreviousTab", "ViewMoveTabtoWindow"}) {
    EXPECT_EQ(item(name) != nullptr, tabbing) << name;
  }
  EXPECT_NE(item("ViewRefresh"), nullptr);
  EXPECT_EQ(item("FileQuit")->ItemKind(), crv::MenuItem::Kind::Quit);
  EXPECT_EQ(item("EditPreferences")->Shortcut(), "Cmd+,");
  EXPECT_FALSE(item("ViewRefresh")->AutoEnabled());
  EXPECT_EQ(app_->MenuBar(), shell::MainMenuBar()) << "one bar for every window";
  ASSERT_NE(FileTypeGroup1::Text(), nullptr);
  EXPECT_EQ(FileTypeGroup1::Text()->identifier, "public.plain-text");

  notch->Close();
  // The test drops its own reference and lets the loop run, so a null result shows that the app
  // holds no strong reference to the closed window.
  notch.reset();
  skelby::test::runLoopFor(std::chrono::milliseconds(50));
  EXPECT_EQ(app_->currentNotch(), nullptr) << "the reference does not keep a closed window";
}

TEST_F(app_start, hidden_notch_is_never_made) {
  // The hide setting is stored before start-up, so the notch is never created in the first place.
  shell::defaults::standard().setBool(true, shell::keys::kHide);
  startApp();
  EXPECT_EQ(app_->currentNotch(), nullptr);
  EXPECT_EQ(item("HelpVisitpublishersWebsite")->Text(), "Visit Tarnwick Software's Website...")
      << "the rest of the start-up ran";
}

TEST_F(app_start, menu_handlers_are_registered_without_regard_to_case) {
  startApp();
  // The names' capitalisation differs from the handler methods', and one is all lower case, so a
  // match shows that the lookup ignores case.
  for (const char* name : {"HelpVisitpublishersWebsite", "HelpContactpublisher", "HelpFollowTarnwickonTwitter",
                           "helpliketarnwickonfacebook"}) {
    EXPECT_TRUE(app_->HasMenuHandler(name)) << name;
  }
  EXPECT_TRUE(app_->IsEventImplemented("AppearanceChanged"));
  // Only events the app handles report as implemented; Close is not one of them.
  EXPECT_FALSE(app_->IsEventImplemented("Close"));
}

// The Help menu's web pages open in the desktop's default browser: each
// address goes to the desktop's opener as one argument, and no alert of the
// class library's own comes first.
TEST_F(app_start, help_web_pages_open_through_the_desktops_opener) {
  startApp();
  const fs::path bin = skelby::test::testRoot() / "bin";
  fs::create_directories(bin);
  const fs::path record = skelby::test::testRoot() / "opened.txt";
  // The script appends "$#:$1" for each call, so a line "1:<address>" proves that exactly one
  // argument was passed.
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> '" << record.string() << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  // The test's bin folder comes first on PATH, so its xdg-open is found before any other.
  setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  // The driver answers alerts with OK, so an unexpected alert cannot block the case, and
  // alertsSeen can still count it.
  kit_test::AlertDriver driver({"OK"});

  const struct {
    bool (App::*handler)();
    const char* address;
  } pages[] = {
      {&App::HelpVisitpublishersWebsite, "https://www.tarnwick.example/"},
      {&App::helpFollowTarnwickonTwitter, "https://twitter.com/tarnwick"},
      {&App::HelpLikeTarnwickonFacebook, "https://www.facebook.com/tarnwick"},
  };
  std::string expected;
  for (const auto& page : pages) {
    EXPECT_TRUE((app_.get()->*page.handler)()) << page.address;
    expected += std::string("1:") + page.address + "\n";
    // The record must equal every line so far, so each handler opens exactly one page, in this
    // order.
    ASSERT_TRUE(skelby::test::runLoopUntil([&] { return skelby::test::contentOf(record) == expected; }))
        << skelby::test::contentOf(record);
  }
  EXPECT_EQ(driver.alertsSeen(), 0u);
}

TEST_F(app_start, display_removed_while_running_brings_the_notch_back_to_the_main_display) {
  // Index 1 selects the second display, where the notch starts at kOnSecond's left edge, 3121.
  shell::defaults::setInteger(shell::keys::kScreenIndex, 1);
  startApp();
  auto notch = app_->currentNotch();
  ASSERT_EQ(notch->Left(), 3121);
  // The layout is rewritten while the app runs, now with only the main display.
  skelby::test::writeDisplayLayout(R"({"displays": [
    {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "physicalSize": {"width": 600, "height": 375},
     "menuBarHeight": 24, "vendorNumber": 4268, "modelNumber": 41154}]})");
  // The move happens from the main loop, so the case polls for up to ten seconds until the notch
  // reaches kOnMain's left edge.
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return notch->Left() == 901; }, std::chrono::seconds(10)))
      << "left at " << notch->Left();
  // The width also changes, to the main display's 117, and not just the position.
  EXPECT_EQ(notch->Width(), 117);
}

namespace {

std::vector<std::string> titlesOf(ns::Menu menu) {
  std::vector<std::string> titles;
  for (ns::NSInteger index = 0; index < menu.numberOfItems(); ++index) titles.push_back(menu.itemAt(index).title());
  return titles;
}

}  // namespace

TEST_F(app_start, window_menu_is_in_the_menu_bar_and_lists_the_open_windows) {
  startApp();
  const ns::Application nsApp = ns::Application::shared();
  const ns::Menu bar(nsApp.mainMenu());
  const std::vector<std::string> menus = titlesOf(bar);
  ASSERT_NE(std::find(menus.begin(), menus.end(), "Window"), menus.end());
  id windowMenu = bar.itemWithTitle("Window").submenu().get();
  ASSERT_NE(windowMenu, nil);
  // The bar's Window submenu must be the same object as the application's windows menu and the
  // menu item's native submenu.
  EXPECT_EQ(nsApp.windowsMenu(), windowMenu);
  EXPECT_EQ(windowMenu, item("WindowMenu")->nativeSubmenu());

  crv::Window::Options options;
  options.kind = crv::Window::Kind::Document;
  options.title = "Quarterly figures";
  auto document = crv::makeWindow<crv::Window>(options);
  document->Show();
  // The window list updates from the main loop, so the case waits for the title to appear.
  EXPECT_TRUE(skelby::test::runLoopUntil([&] {
    const auto titles = titlesOf(ns::Menu(windowMenu));
    return std::find(titles.begin(), titles.end(), "Quarterly figures") != titles.end();
  })) << "the Window menu lists the open window";
  document->Close();
}

// The list of windows follows the Window menu's own items after one
// separator, and nothing ends the menu but an item, with windows open or none.
TEST_F(app_start, window_menu_sets_its_list_of_windows_apart_and_never_ends_with_a_separator) {
  startApp();
  const ns::Menu windowMenu(item("WindowMenu")->nativeSubmenu());
  const auto rows = [&] {
    app_->MenuBar()->updateEnabling();  // as each opening of a menu does
    std::vector<std::string> texts;
    for (ns::NSInteger index = 0; index < windowMenu.numberOfItems(); ++index) {
      const ns::MenuItem row = windowMenu.itemAt(index);
      // Separators are shown as "-", so describe prints the whole layout of the menu when an
      // expectation fails.
      texts.push_back(row.isSeparatorItem() ? "-" : row.title());
    }
    return texts;
  };
  const auto describe = [](const std::vector<std::string>& texts) {
    std::string text;
    for (const auto& row : texts) text += " [" + row + "]";
    return text;
  };
  std::vector<std::string> shown = rows();
  ASSERT_FALSE(shown.empty());
  // Even with no document open, the menu must end in an item, not a separator.
  EXPECT_NE(shown.back(), "-") << describe(shown);

  crv::Window::Options options;
  options.kind = crv::Window::Kind::Document;
  options.title = "Quarterly figures";
  auto document = crv::makeWindow<crv::Window>(options);
  document->Show();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] {
    shown = rows();
    return std::find(shown.begin(), shown.end(), "Quarterly figures") != shown.end();
  }));
  shown = rows();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.back(), "Quarterly figures") << describe(shown);
  EXPECT_EQ(shown[shown.size() - 2], "-") << describe(shown);
  // An open window's title must come last, right after one separator, which itself follows Bring
  // All to Front.
  EXPECT_EQ(shown[shown.size() - 3], "Bring All to Front") << describe(shown);

  document->Close();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] {
    shown = rows();
    return std::find(shown.begin(), shown.end(), "Quarterly figures") == shown.end();
  }));
  // Once the window closes, the separator goes with it, and Bring All to Front ends the menu
  // again.
  EXPECT_EQ(rows().back(), "Bring All to Front") << describe(rows());
}

TEST_F(app_start, appearance_change_refreshes_colours_and_is_announced_later) {
  startApp();
  auto listener = std::make_shared<shell::test::RecordingListener>();
  services::tkNotificationCenter::listen(listener, {"app.appearanceChanged"});
  // updateColors clears the refresh flag first, so the following check shows that
  // AppearanceChanged is what sets it again.
  macOSThemeColors::updateColors();
  ASSERT_FALSE(macOSThemeColors::needsUpdating());
  app_->AppearanceChanged();
  EXPECT_TRUE(macOSThemeColors::needsUpdating());
  // Bus messages are handed out from the loop after the call that sent them, so nothing has been
  // heard yet at this point.
  EXPECT_TRUE(listener->heard.empty()) << "delivered from the main loop, not during the event";
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return !listener->heard.empty(); }));
  EXPECT_EQ(listener->heard[0].name, "app.appearanceChanged");
  // The announcement carries no values: both are none.
  EXPECT_TRUE(listener->heard[0].value1.isNone());
  EXPECT_TRUE(listener->heard[0].value2.isNone());
}
