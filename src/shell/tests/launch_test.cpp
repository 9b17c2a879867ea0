// Launches the built program under X on a two-display layout with prepared
// settings and finds the notch on the screen where it belongs.
#include "BuildPaths.h"
#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "DisplayLayoutFixture.h"
#include "FileContents.h"
#include "IsolatedSettings.h"
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "PollUntil.h"
#include "ScreenGrab.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace skelby;
using launch::LaunchedSkelby;

using launch::kLockedToMenuBar;
using launch::kOnMain;
using launch::kOnSecond;

class skelby_launch : public launch::LaunchTest {};

TEST_F(skelby_launch, shows_the_notch_at_the_top_centre_of_the_main_display) {
  auto app = start({});
  test::ScreenImage image = launch::grabTop();
  const bool found = notchAppearsExactly(*app, kOnMain, image);
  ASSERT_TRUE(found) << app->errorOutput();
  expectNotchExactlyAt(image, kOnMain);
  EXPECT_EQ(image.count(kOnSecond.left, 0, kOnSecond.width, kOnSecond.height, &test::isBlack), 0);
}

TEST_F(skelby_launch, opens_on_the_display_of_the_stored_index) {
  auto app = start({launch::integerSetting("fakeNotch.screenIndex", 1)});
  test::ScreenImage image = launch::grabTop();
  const bool found = notchAppearsExactly(*app, kOnSecond, image);
  ASSERT_TRUE(found) << app->errorOutput();
  expectNotchExactlyAt(image, kOnSecond);
  EXPECT_EQ(image.count(kOnMain.left, 0, kOnMain.width, kOnMain.height, &test::isBlack), 0);
}

// Right of the menu bar's items, clear of the notch: where the bar is drawn
// over the background alone.
constexpr int kBesideTheItems = 1880;

TEST_F(skelby_launch, menu_bar_lock_makes_the_notch_as_high_as_the_menu_bar) {
  auto app = start({launch::boolSetting("fakeNotch.lockToMenuBarHeight", true), launch::noPreferencesAtLaunch()});
  test::ScreenImage image = launch::grabTop();
  const bool found = notchAppearsExactly(*app, kLockedToMenuBar, image);
  ASSERT_TRUE(found) << app->errorOutput();
  expectNotchExactlyAt(image, kLockedToMenuBar);
  // The bar one sees is as high as the notch, its window as its drawing.
  EXPECT_TRUE(menuBarShows(*app)) << "the menu bar is shown";
  EXPECT_TRUE(screenShows([](const test::ScreenImage& top) {
    return launch::drawnRowsAt(top, kBesideTheItems) == kLockedToMenuBar.height;
  })) << "the menu bar is drawn " << launch::drawnRowsAt(launch::grabTop(), kBesideTheItems) << " rows high";
  const auto bar = launch::menuBarWindow();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->height, kLockedToMenuBar.height);
}

// The main display changes size, menu-bar height and place while the program
// runs: the menu bar spans the new main display's top, as high as it
// declares, and the locked notch is as high as the bar one sees.
TEST_F(skelby_launch, the_menu_bar_follows_the_main_display_when_the_layout_changes) {
  auto app = start({launch::boolSetting("fakeNotch.lockToMenuBarHeight", true), launch::noPreferencesAtLaunch()});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppearsExactly(*app, kLockedToMenuBar, image)) << app->errorOutput();
  const struct {
    const char* what;
    const char* layout;
    test::WindowInfo bar;  // where the bar lies: left, top, width, height
  } cases[] = {
      // The notch stays on its display, the first of each layout, 2560 wide.
      {"the main display grows and declares a taller menu bar",
       R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 2560, "height": 1440}, "menuBarHeight": 30,
           "physicalSize": {"width": 597, "height": 336}},
          {"frame": {"left": 2560, "top": 0, "width": 1920, "height": 1200}}]})",
       {0, "", 0, 0, 2560, 30}},
      {"the main display lies right of the other and shrinks",
       R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 2560, "height": 1440}},
          {"frame": {"left": 2560, "top": 0, "width": 1600, "height": 1000}, "main": true, "menuBarHeight": 26,
           "physicalSize": {"width": 400, "height": 250}}]})",
       {0, "", 2560, 0, 1600, 26}},
  };
  const auto layout = test::testRoot() / "app" / "layout.json";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(layout.string() + ".new") << c.layout;
    std::filesystem::rename(layout.string() + ".new", layout);
    const auto barInPlace = [&] {
      const auto bar = launch::menuBarWindow();
      return bar && bar->left == c.bar.left && bar->top == c.bar.top && bar->width == c.bar.width &&
             bar->height == c.bar.height;
    };
    EXPECT_TRUE(waitUntil(barInPlace)) << app->errorOutput();
    const int besideTheItems = c.bar.left + c.bar.width - 40;
    constexpr int inTheNotch = 2560 / 2 + 30;  // right of the camera dot
    EXPECT_TRUE(screenShows([&](const test::ScreenImage& top) {
      return launch::drawnRowsAt(top, besideTheItems) == c.bar.height &&
             launch::blackRowsAt(top, inTheNotch) == c.bar.height;
    })) << "the bar is drawn " << launch::drawnRowsAt(launch::grabTop(), besideTheItems)
        << " rows high, the notch " << launch::blackRowsAt(launch::grabTop(), inTheNotch);
  }
}

// Without a layout file the displays are the X server's, which declare no
// menu bar: the bar one sees there is GNUstep's own, and the lock makes the
// notch as high as that bar.
TEST_F(skelby_launch, menu_bar_lock_matches_the_drawn_bar_on_the_x_servers_own_displays) {
  auto app = startOnTheServersDisplays(
      {launch::boolSetting("fakeNotch.lockToMenuBarHeight", true), launch::noPreferencesAtLaunch()});
  std::optional<test::WindowInfo> bar;
  ASSERT_TRUE(waitUntil([&] { return (bar = launch::menuBarWindow()).has_value(); }))
      << "the menu bar is shown\n" << app->errorOutput();
  ASSERT_GE(bar->height, 16) << "a bar one can read";
  // One display, the whole root: the notch at its top centre.
  const int rootWidth = bar->left + bar->width;
  const auto grabTopRows = [&] { return test::grabScreen(0, 0, rootWidth, 60); };
  const int besideTheItems = rootWidth - 40;
  const int inTheNotch = rootWidth / 2 + 30;  // right of the camera dot
  EXPECT_TRUE(screenShows(
      [&](const test::ScreenImage& top) {
        return launch::drawnRowsAt(top, besideTheItems) == bar->height &&
               launch::blackRowsAt(top, inTheNotch) == bar->height;
      },
      grabTopRows))
      << "the bar is " << bar->height << " high and drawn " << launch::drawnRowsAt(grabTopRows(), besideTheItems)
      << " rows high, the notch " << launch::blackRowsAt(grabTopRows(), inTheNotch) << "\n"
      << app->errorOutput();
}

SKELBY_CASE_DESKTOPS(skelby_launch, stored_sizes_that_no_display_or_notch_could_have_are_ignored_with_a_line_naming_the_key,
                     test::kOnTheBareServer, "the stored values are read alike on every desktop");
TEST_F(skelby_launch, stored_sizes_that_no_display_or_notch_could_have_are_ignored_with_a_line_naming_the_key) {
  // With the debug log on standard error, where the lines can be read.
  auto app = std::make_unique<LaunchedSkelby>(
      build::appExecutable, test::testRoot() / "app", test::kTwoDisplayLayout,
      std::vector<launch::Setting>{launch::realSetting("fakeNotch.widthInMM", 1e12),
                                   launch::realSetting("fakeNotch.heightInMM", -5),
                                   launch::realSetting("simulatedScreenWidthInMM", 5)},
      true, launch::Environment{{"SKELBY_DEBUG_LOG", "1"}});
  test::ScreenImage image = launch::grabTop();
  const bool found = notchAppearsExactly(*app, kOnMain, image);
  ASSERT_TRUE(found) << "the default notch, centred on its display\n" << app->errorOutput();
  expectNotchExactlyAt(image, kOnMain);
  for (const char* key : {"\"fakeNotch.widthInMM\" holds 1000000000000", "\"fakeNotch.heightInMM\" holds -5",
                          "\"simulatedScreenWidthInMM\" holds 5"}) {
    EXPECT_NE(app->errorOutput().find(key), std::string::npos) << key << "\n" << app->errorOutput();
  }
}

// Each stored length is plausible alone, but together they made a notch
// 10,000 points high whose painting held every launch: a calibration of
// 10 x 10 mm gives the 1920-point display no real density and is treated as
// absent, and a metre-square notch is no larger than its display.
SKELBY_CASE_DESKTOPS(skelby_launch, the_largest_stored_notch_on_the_densest_calibration_stays_inside_its_display,
                     test::kOnTheBareServer, "the notch's size is the program's own on every desktop");
TEST_F(skelby_launch, the_largest_stored_notch_on_the_densest_calibration_stays_inside_its_display) {
  auto app = std::make_unique<LaunchedSkelby>(
      build::appExecutable, test::testRoot() / "app", test::kTwoDisplayLayout,
      std::vector<launch::Setting>{
          {"displayCalibration-10ac-a0c2", "<dict><key>width</key><real>10</real><key>height</key><real>10</real></dict>"},
          launch::realSetting("fakeNotch.widthInMM", 1000), launch::realSetting("fakeNotch.heightInMM", 1000),
          launch::noPreferencesAtLaunch()},
      true, launch::Environment{{"SKELBY_DEBUG_LOG", "1"}});
  // The main display is 1920 x 1200 at the root's top left; the root is
  // higher and wider than it.
  const auto wholeRoot = [] { return test::grabScreen(0, 0, 1920 + 2560, 1440); };
  const auto insideTheMainDisplay = [](const test::ScreenImage& image) {
    return image.count(100, 300, 1720, 600, &test::isBlack) == 1720 * 600 &&
           image.count(0, 1200, 1920, 240, &test::isBlack) == 0 &&
           image.count(1920, 0, 2560, 1440, &test::isBlack) == 0;
  };
  EXPECT_TRUE(screenShows(insideTheMainDisplay, wholeRoot)) << app->errorOutput();
  EXPECT_NE(app->errorOutput().find("\"displayCalibration-10ac-a0c2\" holds 10 x 10 mm"), std::string::npos)
      << app->errorOutput();
  EXPECT_EQ(app->terminate(std::chrono::seconds(5)), 0) << "it answers a request to quit at once";
}

TEST_F(skelby_launch, hidden_notch_is_not_drawn_at_all) {
  auto app = start({launch::boolSetting("fakeNotch.hide", true)});
  // The launch shows the notch, drawn and in its place, before the menu bar
  // and the preferences window: once they are there, a notch would be too.
  const auto preferencesShown = [] {
    const std::vector<test::WindowInfo> shown = test::viewableWindowsOf("Skelby");
    return std::ranges::any_of(shown, [](const test::WindowInfo& w) { return w.name == "Skelby Preferences"; });
  };
  ASSERT_TRUE(whileTheProgramWorks(*app, [&] { return launch::menuBarWindow().has_value() && preferencesShown(); }))
      << app->errorOutput();
  ASSERT_TRUE(app->running()) << app->errorOutput();
  const test::ScreenImage image = launch::grabTop();
  keepForAPerson(image);
  EXPECT_EQ(image.count(kOnMain.left - 20, 0, kOnMain.width + 40, 30, &test::isBlack), 0);
  EXPECT_EQ(image.count(kOnSecond.left - 20, 0, kOnSecond.width + 40, 30, &test::isBlack), 0);
  // Nor is there a window where it would be, drawn or not.
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    for (const launch::Expected& n : {kOnMain, kOnSecond}) {
      const bool inside = window.left >= n.left - 4 && window.top >= n.top - 4 &&
                          window.left + window.width <= n.left + n.width + 4 &&
                          window.top + window.height <= n.top + n.height + 4;
      EXPECT_FALSE(inside) << "a window at " << window.left << "," << window.top << " " << window.width << " x "
                           << window.height;
    }
  }
}

SKELBY_CASE_DESKTOPS(skelby_launch, bad_display_layout_is_reported_and_nothing_starts, test::kOnTheBareServer,
                     "the same on every desktop");
TEST_F(skelby_launch, bad_display_layout_is_reported_and_nothing_starts) {
  const struct {
    const char* what;
    const char* layout;
    const char* names;
  } cases[] = {
      {"a frame that is no rectangle", R"({"displays": [{"frame": 3}]})", "displays[0].frame"},
      // The preferences window asked for a picture a thousand times its size
      // and raised: a crash report at the first launch.
      {"a scale no display has",
       R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "backingScaleFactor": 1000}]})",
       "displays[0].backingScaleFactor"},
  };
  int launches = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto root = test::testRoot() / ("bad-" + std::to_string(launches++));
    LaunchedSkelby app(build::appExecutable, root, c.layout, {});
    // A wait on the program's end, so a passing run pays nothing: under the
    // sanitizers on a loaded machine the exit alone has taken more than 10 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (app.running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(app.running());
    const std::string message = app.errorOutput();
    EXPECT_NE(message.find("layout.json"), std::string::npos) << message;
    EXPECT_NE(message.find(c.names), std::string::npos) << message;
    EXPECT_EQ(message.find("backtrace"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(root / "home" / "Library" / "Logs" / "DiagnosticReports")) << message;
  }
}

SKELBY_CASE_DESKTOPS(skelby_launch, without_an_x_display_says_so_in_one_line, test::kOnTheBareServer,
                     "the same on every desktop");
TEST_F(skelby_launch, without_an_x_display_says_so_in_one_line) {
  LaunchedSkelby app(build::appExecutable, test::testRoot() / "nox", test::kTwoDisplayLayout, {}, false);
  // A wait on the program's end, so a passing run pays nothing: under the
  // sanitizers on a loaded machine the exit alone has taken more than 10 s.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (app.running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(app.running());
  const std::string message = app.errorOutput();
  EXPECT_NE(message.find("X display"), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

TEST_F(skelby_launch, follows_the_display_layout_when_it_changes_while_running) {
  auto app = start({launch::integerSetting("fakeNotch.screenIndex", 1)});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnSecond, image)) << app->errorOutput();
  // The second display is unplugged: the layout file is rewritten in one step.
  const auto layout = test::testRoot() / "app" / "layout.json";
  {
    std::ofstream file(layout.string() + ".new");
    file << R"({"displays": [{"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200},
      "physicalSize": {"width": 600, "height": 375}, "menuBarHeight": 24,
      "vendorNumber": 4268, "modelNumber": 41154}]})";
  }
  std::filesystem::rename(layout.string() + ".new", layout);
  const bool moved = notchAppearsExactly(*app, kOnMain, image);
  ASSERT_TRUE(moved) << app->errorOutput();
  expectNotchExactlyAt(image, kOnMain);
}

SKELBY_CASE_DESKTOPS(skelby_launch, quits_on_the_main_thread_when_asked_to_terminate,
                     test::kOnTheBareServer, "a request to quit is answered alike on every desktop");
TEST_F(skelby_launch, quits_on_the_main_thread_when_asked_to_terminate) {
  // GNUstep's warnings reach the terminal with the debug switch at "all".
  auto app = start({}, {{"SKELBY_DEBUG_LOG", "all"}});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnMain, image)) << app->errorOutput();
  EXPECT_EQ(app->terminate(std::chrono::seconds(30)), 0) << app->errorOutput();
  // Quitting from another thread shows as native objects made there without
  // a pool; the program says nothing while it quits.
  EXPECT_EQ(app->errorOutput().find("without pool"), std::string::npos) << app->errorOutput();
}

// Settings live in the domain of the bundle identifier: what the defaults
// tool writes there, as a user types it, is what the program reads.
SKELBY_CASE_DESKTOPS(skelby_launch, settings_live_in_the_bundle_identifiers_domain, test::kOnTheBareServer,
                     "the same on every desktop");
TEST_F(skelby_launch, settings_live_in_the_bundle_identifiers_domain) {
  const auto root = test::testRoot() / "app";
  // As the README has it: the tool stores "1" as a text, which is read as
  // the number it is.
  ASSERT_TRUE(launch::runDefaultsTool(root, {"write", launch::kSettingsDomain, "fakeNotch.screenIndex", "1"}));
  auto app = std::make_unique<LaunchedSkelby>(build::appExecutable, root, test::kTwoDisplayLayout,
                                              std::vector<launch::Setting>{});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnSecond, image)) << app->errorOutput();
  EXPECT_EQ(app->terminate(std::chrono::seconds(30)), 0) << app->errorOutput();
  EXPECT_FALSE(std::filesystem::exists(launch::prepareSettingsStore(root) / "Skelby.plist"));
}

// Settings that an earlier version kept under the process's name are found
// in the bundle identifier's domain from the first launch on.
SKELBY_CASE_DESKTOPS(skelby_launch, earlier_settings_under_the_process_name_move_to_the_bundle_domain,
                     test::kOnTheBareServer, "the same on every desktop");
TEST_F(skelby_launch, earlier_settings_under_the_process_name_move_to_the_bundle_domain) {
  const auto root = test::testRoot() / "app";
  const auto store = launch::prepareSettingsStore(root);
  std::ofstream(store / "Skelby.plist") << "{ \"fakeNotch.screenIndex\" = <*I1>; }\n";
  auto app = std::make_unique<LaunchedSkelby>(build::appExecutable, root, test::kTwoDisplayLayout,
                                              std::vector<launch::Setting>{});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnSecond, image)) << app->errorOutput();
  EXPECT_EQ(app->terminate(std::chrono::seconds(30)), 0);
  const auto moved = launch::runDefaultsTool(root, {"read", launch::kSettingsDomain, "fakeNotch.screenIndex"});
  ASSERT_TRUE(moved);
  EXPECT_NE(moved->find("fakeNotch.screenIndex 1"), std::string::npos) << *moved;
  EXPECT_FALSE(std::filesystem::exists(store / "Skelby.plist"));
}

// Settings under the process's name do not write over a settings file of the
// bundle's domain that could not be read: that file is kept aside as it was.
SKELBY_CASE_DESKTOPS(skelby_launch, earlier_settings_do_not_write_over_a_damaged_settings_file, test::kOnTheBareServer,
                     "the same on every desktop");
TEST_F(skelby_launch, earlier_settings_do_not_write_over_a_damaged_settings_file) {
  const auto root = test::testRoot() / "app";
  const auto store = launch::prepareSettingsStore(root);
  const std::string damaged = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>fakeNotch.scr";
  std::ofstream(store / (std::string(launch::kSettingsDomain) + ".plist")) << damaged;
  std::ofstream(store / "Skelby.plist") << "{ \"fakeNotch.screenIndex\" = <*I1>; }\n";
  auto app = std::make_unique<LaunchedSkelby>(build::appExecutable, root, test::kTwoDisplayLayout,
                                              std::vector<launch::Setting>{});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnMain, image)) << app->errorOutput();
  EXPECT_EQ(app->terminate(std::chrono::seconds(30)), 0) << app->errorOutput();
  std::optional<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(store)) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) kept = entry.path();
  }
  ASSERT_TRUE(kept.has_value()) << "the damaged file is kept aside";
  EXPECT_EQ(test::contentOf(*kept), damaged);
}

// A settings file that does not read whole neither stops nor stalls the
// launch: the notch is drawn with what could be read of it and the file is
// kept aside; a sound one is read whatever its size. The temporary files of
// writes that a kill cut short are gone.
SKELBY_CASE_DESKTOPS(skelby_launch, a_damaged_or_large_settings_file_neither_stops_nor_stalls_the_launch,
                     test::kOnTheBareServer, "the same on every desktop");
TEST_F(skelby_launch, a_damaged_or_large_settings_file_neither_stops_nor_stalls_the_launch) {
  const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
<key>fakeNotch.screenIndex</key>
<integer>1</integer>
<key>showPrefsOnLaunch</key>
<integer>1</integer>
)";
  std::string cutNested = head + "<key>nested</key>\n<dict>\n";
  for (int i = 0; i < 40000; ++i) cutNested += "<key>k" + std::to_string(i) + "</key>\n<integer>1</integer>\n";
  std::string everyByte(4096, '\0');
  for (std::size_t i = 0; i < everyByte.size(); ++i) everyByte[i] = static_cast<char>(i % 256);
  const struct {
    const char* what;
    std::string text;
    launch::Expected where;
    bool keptAside;
  } cases[] = {
      {"4 KB of bytes 0 to 255", everyByte, kOnMain, true},
      {"a list in a list 1,000,000 deep", std::string(1000000, '(') + std::string(1000000, ')'), kOnMain, true},
      {"cut inside a nested dictionary of 1 MB", cutNested, kOnSecond, true},
      {"sound, with a text of 6 MiB",
       head + "<key>long</key>\n<string>" + std::string(6 << 20, 'x') + "</string>\n</dict>\n</plist>\n", kOnSecond,
       false},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto root = test::testRoot() / ("settings-" + std::to_string(index++));
    const auto store = launch::prepareSettingsStore(root);
    const auto file = store / (std::string(launch::kSettingsDomain) + ".plist");
    std::ofstream(file, std::ios::binary) << c.text;
    const auto unfinished = store / (std::string(launch::kSettingsDomain) + ".plistQ7xZ2k");
    std::ofstream(unfinished) << c.text.substr(0, 100);
    std::filesystem::last_write_time(unfinished, std::filesystem::last_write_time(unfinished) - std::chrono::minutes(5));

    auto app = std::make_unique<LaunchedSkelby>(build::appExecutable, root, test::kTwoDisplayLayout,
                                                std::vector<launch::Setting>{});
    // A wait on the notch, so a passing run pays nothing: under the
    // sanitizers on a loaded machine, reading what can be read of a damaged
    // file of 1 MB has taken more than the 20 s a launch is given elsewhere.
    test::ScreenImage image = launch::grabTop();
    ASSERT_TRUE(notchAppears(*app, c.where, image, std::chrono::seconds(60))) << app->errorOutput();
    EXPECT_EQ(app->terminate(std::chrono::seconds(30)), 0) << app->errorOutput();
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(store)) {
      keptAside = keptAside || entry.path().filename().string().find(".damaged-") != std::string::npos;
    }
    EXPECT_EQ(keptAside, c.keptAside);
    EXPECT_FALSE(std::filesystem::exists(unfinished));
    if (!c.keptAside) {
      EXPECT_GT(std::filesystem::file_size(file), std::uintmax_t{6} << 20) << "a sound file is read whole";
    }
  }
}

// GNUstep keeps the sockets of its services in its temporary folder (TEMP,
// else TMP): in a folder whose name is too long for a socket's path, one that
// does not exist, or one this user cannot write in, it could not even
// register the application, and its alert held the launch (SIGTERM unserved
// for 15 s and more). Such a folder is replaced before GNUstep starts, and a
// line says why.
SKELBY_CASE_DESKTOPS(skelby_launch, an_unusable_temporary_folder_does_not_stop_the_launch, test::kOnTheBareServer,
                     "the same on every desktop");
TEST_F(skelby_launch, an_unusable_temporary_folder_does_not_stop_the_launch) {
  const auto longName = test::testRoot() / ("temporary-" + std::string(90, 't'));
  std::filesystem::create_directories(longName);
  std::filesystem::permissions(longName, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  const auto aFile = test::testRoot() / "temporary-file";
  std::ofstream(aFile) << "not a folder\n";
  const auto notTheUsers = test::testRoot() / "temporary-of-root";
  std::filesystem::create_directories(notTheUsers);
  std::filesystem::permissions(notTheUsers, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                                std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::replace);
  const struct {
    const char* what;
    std::filesystem::path temporary;
    const char* why;
    bool asAnotherUser = false;
  } cases[] = {
      {"a name too long for a socket", longName, "is too long a name for GNUstep's service sockets"},
      {"a folder that does not exist", test::testRoot() / "no-such-folder", "cannot be used: No such file or directory"},
      {"a file, not a folder", aFile, "is not a folder"},
      {"a folder this user cannot write in", notTheUsers, "cannot be written: Permission denied", true},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto root = test::testRoot() / ("temporary-" + std::to_string(index++));
    const auto store = launch::prepareSettingsStore(root);
    std::ofstream(store / (std::string(launch::kSettingsDomain) + ".plist"))
        << "{ showPrefsOnLaunch = 1; }\n";
    launch::Environment environment{{"SKELBY_DEBUG_LOG", "1"}};
    std::vector<std::string> launcher;
    if (c.asAnotherUser) {
      const launch::Unprivileged nobody = launch::runAsNobody(root);
      for (const auto& variable : nobody.environment) {
        if (variable.first != "TEMP") environment.push_back(variable);
      }
      launcher = nobody.launcher;
    }
    environment.emplace_back("TEMP", c.temporary.string());
    if (!c.asAnotherUser) environment.emplace_back("TMPDIR", c.temporary.string());
    auto app = std::make_unique<LaunchedSkelby>(build::appExecutable, root, test::kTwoDisplayLayout,
                                                std::vector<launch::Setting>{}, true, environment, launcher);
    test::ScreenImage image = launch::grabTop();
    ASSERT_TRUE(notchAppears(*app, kOnMain, image)) << app->errorOutput();
    EXPECT_NE(app->errorOutput().find("The temporary folder \"" + c.temporary.string()), std::string::npos)
        << app->errorOutput();
    EXPECT_NE(app->errorOutput().find(std::string(c.why) + ": GNUstep's service sockets are kept in \""),
              std::string::npos)
        << app->errorOutput();
    EXPECT_EQ(app->terminate(std::chrono::seconds(30)), 0) << app->errorOutput();
  }
}

// A launch from a terminal, on every desktop: a user sees nothing there, the
// launch line and GNUstep's warnings (window decorations, fonts, defaults)
// going to the system log; with the debug switch a developer sees the
// program's own lines, the launch line among them, and still none of
// GNUstep's.
TEST_F(skelby_launch, a_launch_writes_to_the_terminal_only_its_own_lines_and_only_with_the_debug_switch) {
  struct Case {
    const char* name;
    launch::Environment environment;
    bool launchLineShown;
  };
  const Case cases[] = {
      {"a user's launch", {}, false},
      {"with the debug switch", {{"SKELBY_DEBUG_LOG", "1"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchedSkelby app(build::appExecutable, test::testRoot() / c.name, test::kTwoDisplayLayout,
                       {{"YsUpdateEngineV9", "<dict><key>frequency</key><integer>4</integer></dict>"}}, true,
                       c.environment);
    test::ScreenImage image = launch::grabTop();
    ASSERT_TRUE(notchAppears(app, kOnMain, image)) << app.errorOutput();
    EXPECT_EQ(app.terminate(std::chrono::seconds(30)), 0);
    const std::string output = app.errorOutput();
    if (!c.launchLineShown) {
      EXPECT_EQ(output, "");
      continue;
    }
    // NSLog's lines begin with the time and "Skelby[pid:thread]"; the launch
    // line is the program's one line of that form.
    std::istringstream lines(output);
    int launchLines = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("- launched version: ") != std::string::npos) {
        ++launchLines;
      } else {
        EXPECT_EQ(line.find(" Skelby["), std::string::npos) << "a library's line: " << line;
      }
    }
    EXPECT_EQ(launchLines, 1) << output;
  }
}

// Nothing at launch but a scheduled update check downloads, makes a digest
// or checks a signature, so with the check set to never the network library,
// the TLS and directory-service libraries it brings and libcrypto are not
// loaded; nor is the library that names a crash report's frames, nor the
// one it brings, while nothing is reported.
SKELBY_CASE_DESKTOPS(skelby_launch, a_launch_loads_no_library_that_only_some_runs_need, test::kOnTheBareServer,
                     "the same on every desktop");
TEST_F(skelby_launch, a_launch_loads_no_library_that_only_some_runs_need) {
  auto app = start({{"YsUpdateEngineV9", "<dict><key>frequency</key><integer>4</integer></dict>"}});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnMain, image)) << app->errorOutput();
  std::ifstream maps("/proc/" + std::to_string(app->pid()) + "/maps");
  ASSERT_TRUE(maps.is_open());
  for (std::string line; std::getline(maps, line);) {
    for (const char* library : {"libcurl", "libssl", "libcrypto", "libldap", "libssh", "libdw", "libelf"}) {
      EXPECT_EQ(line.find(library), std::string::npos) << line;
    }
  }
}

namespace {

// Black pixels of the notch's body in a picture of the virtual screen, as
// with-display writes it; 0 while there is no picture (yet).
int notchPixelsIn(const std::filesystem::path& picture) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(picture.c_str());
  int black = 0;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // The notch's body between its shoulders and above its rounded bottom.
    for (int y = 2; y < kOnMain.height - 4; ++y) {
      for (int x = kOnMain.left + 20; x < kOnMain.left + 40; ++x) {
        const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + y * stride) + x;
        black += (*pixel & 0xFFFFFF) == 0 ? 1 : 0;
      }
    }
  }
  cairo_surface_destroy(image);
  return black;
}

// Starts the program through with-display, as a terminal runs it, with the
// virtual screen kept as a picture every `interval` seconds.
std::unique_ptr<LaunchedSkelby> startOnItsOwnDisplay(const std::filesystem::path& root,
                                                     const std::filesystem::path& picture, const char* interval) {
  setenv("SKELBY_SCREEN_PICTURE", picture.c_str(), 1);
  setenv("SKELBY_SCREEN_PICTURE_INTERVAL", interval, 1);
  const std::vector<std::string> launcher{std::string(build::sourceDir) + "/scripts/with-display"};
  auto app = std::make_unique<LaunchedSkelby>(build::appExecutable, root, test::kTwoDisplayLayout,
                                              std::vector<launch::Setting>{}, false, launch::Environment{}, launcher);
  unsetenv("SKELBY_SCREEN_PICTURE");
  unsetenv("SKELBY_SCREEN_PICTURE_INTERVAL");
  return app;
}

// Waits until the picture shows the notch, while the program runs.
bool notchInPicture(const LaunchedSkelby& app, const std::filesystem::path& picture) {
  return test::pollUntil([&] { return !app.running() || notchPixelsIn(picture) > 0; }, std::chrono::seconds(30),
                         std::chrono::milliseconds(200)) &&
         app.running();
}

}  // namespace

// Ctrl-C in the terminal that runs the program on the virtual X server (as
// scripts/run does without a desktop) quits it as from its menu: it ends with
// status 0, and the virtual server, stopped only afterwards, breaks no
// connection on the way.
SKELBY_CASE_DESKTOPS(skelby_launch, ctrl_c_on_the_virtual_display_quits_cleanly, test::kOnTheBareServer,
                     "the same on every desktop");
TEST_F(skelby_launch, ctrl_c_on_the_virtual_display_quits_cleanly) {
  // Once the notch shows on the virtual screen, as the user would wait for it.
  const auto picture = test::testRoot() / "ctrl-c.png";
  const auto app = startOnItsOwnDisplay(test::testRoot() / "ctrl-c", picture, "0.25");
  ASSERT_TRUE(notchInPicture(*app, picture)) << "no notch in " << picture << "\n" << app->errorOutput();
  EXPECT_EQ(app->interruptFromTerminal(std::chrono::seconds(20)), 0) << app->errorOutput();
  EXPECT_EQ(app->errorOutput().find("connection"), std::string::npos) << app->errorOutput();
}

// Without a desktop, a picture of the virtual screen shows what runs there:
// with SKELBY_SCREEN_PICTURE the launcher keeps writing it, and it shows the
// notch at the top centre of the main display.
SKELBY_CASE_DESKTOPS(skelby_launch, the_virtual_screen_can_be_kept_as_a_picture, test::kOnTheBareServer,
                     "the same on every desktop");
TEST_F(skelby_launch, the_virtual_screen_can_be_kept_as_a_picture) {
  const auto picture = test::testRoot() / "screen.png";
  const auto app = startOnItsOwnDisplay(test::testRoot() / "picture", picture, "1");
  EXPECT_TRUE(notchInPicture(*app, picture)) << "no notch in " << picture << "\n" << app->errorOutput();
  EXPECT_EQ(app->interruptFromTerminal(std::chrono::seconds(20)), 0) << app->errorOutput();
}
