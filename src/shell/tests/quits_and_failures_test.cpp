// The launched program when a user quits early or meets a failure: a setting
// changed just before a quit is there at the next launch whatever the road
// to the quit, a failing store shows its error box once and a quit request
// still ends the program while the box is up, GNUstep's own settings with
// values that would stop the launch are not used, and a settings file
// damaged while the program runs (or its repair cut short by a kill), a
// folder or a pipe in its place or a file the user cannot read loses no
// setting and is told once, in one line.
#include "BuildPaths.h"
#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "LaunchedSkelby.h"
#include "NotAPlainFile.h"
#include "NotchOnScreen.h"
#include "PollUntil.h"
#include "PrivateXServer.h"
#include "ScreenGrab.h"
#include "SmallVolume.h"
#include "XInput.h"
#include "XWindows.h"
#include "FileContents.h"
#include "base/Descriptor.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace skelby;
using launch::dialogsOnScreen;
using launch::Expected;
using launch::kOnMain;
using launch::kOnSecond;
using launch::noPreferencesAtLaunch;  // these cases are about the notch

namespace {

namespace fs = std::filesystem;

constexpr auto kQuitTimeout = std::chrono::seconds(20);


bool preferencesOnScreen() {
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    if (window.name == "Skelby Preferences") return true;
  }
  return false;
}

using skelby::test::contentOf;

// The program's error boxes: its dialogs titled with its name (the update
// window, which a failed launch check may bring, is titled otherwise).
std::vector<test::WindowInfo> errorBoxes() {
  std::vector<test::WindowInfo> boxes;
  for (const test::WindowInfo& dialog : dialogsOnScreen()) {
    if (dialog.name == "Skelby") boxes.push_back(dialog);
  }
  return boxes;
}

class quits_and_failures : public launch::LaunchTest {
 protected:
  std::unique_ptr<launch::LaunchedSkelby> startWith(std::vector<launch::Setting> settings,
                                                    const launch::Environment& environment = {}) {
    settings.push_back(noPreferencesAtLaunch());
    return std::make_unique<launch::LaunchedSkelby>(build::appExecutable, root(), test::kTwoDisplayLayout, settings,
                                                    true, environment);
  }

  // The next launch finds the settings the last one left.
  std::unique_ptr<launch::LaunchedSkelby> relaunch() {
    return std::make_unique<launch::LaunchedSkelby>(build::appExecutable, root(), test::kTwoDisplayLayout,
                                                    std::vector<launch::Setting>{});
  }

  static fs::path root() { return test::testRoot() / "app"; }

  // Makes the program the active one with a double-click on its notch at
  // `x`, as a user does: again when a busy desktop let the first go by.
  // Double-clicks alternate between `x` and a point 50 further, so that two
  // in quick succession never count as a triple click.
  bool takeUpAt(int x) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      test::doubleClickAt(x + (attempt % 2) * 50, 8);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (std::chrono::steady_clock::now() < deadline) {
        if (test::focusedWindowInstance() == "Skelby") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return false;
  }

  // Carries the notch with the mouse from the main display to the second,
  // waiting at every stop until it is under the pointer, and drops it there.
  void dragNotchToTheSecondDisplay(const launch::LaunchedSkelby& app) {
    // Grabbed 30 points into the notch, 8 below its top edge; the drag
    // starts once the pointer has moved more than 5 points, and from then on
    // the notch keeps the point that was under the pointer there.
    const int pressX = 30, grabY = 8, grabX = pressX + 6;
    test::pointerTo(kOnMain.left + pressX, grabY);
    test::buttonDown();
    ASSERT_TRUE(screenShows([](const test::ScreenImage& image) {
      return launch::isTinted(image.at(kOnMain.left + 20, 5));
    })) << "the notch takes the press";
    test::pointerTo(kOnMain.left + grabX, grabY);
    // Across the menu bar (whose shading hides the notch's outline) and on
    // over the second display, where each stop waits for the notch.
    for (int x = kOnMain.left + grabX; x < 2400; x += 150) test::pointerTo(x, grabY);
    for (int x : {2400, 3000, 3200}) {
      test::pointerTo(x, grabY);
      const Expected held{x - grabX, 0, kOnMain.width, kOnMain.height};
      ASSERT_TRUE(screenShows([&](const test::ScreenImage& image) { return launch::notchShapeAt(image, held); }))
          << "the notch follows the pointer to x " << x;
    }
    test::buttonUp();
    test::ScreenImage image = launch::grabTop();
    ASSERT_TRUE(notchAppears(app, kOnSecond, image)) << "dropped, it settles on the second display";
  }
};

enum class QuitRoad { Menu, Shortcut, Terminate, Interrupt, SessionEnd };

const char* roadName(QuitRoad road) {
  switch (road) {
    case QuitRoad::Menu: return "the_menu";
    case QuitRoad::Shortcut: return "ctrl_q";
    case QuitRoad::Terminate: return "sigterm";
    case QuitRoad::Interrupt: return "sigint";
    case QuitRoad::SessionEnd: return "sighup";
  }
  return "?";
}

// The application menu, open: the program's window just below the menu bar
// at its left end.
test::WindowInfo openApplicationMenu() {
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    if (window.top > 0 && window.top < 40 && window.left < 60 && window.height > 40 && window.height < 400) {
      return window;
    }
  }
  return {};
}

class notch_moved_then_quit : public quits_and_failures, public ::testing::WithParamInterface<QuitRoad> {
 protected:
  // Quits the program as a user would by `road`; answers its exit code.
  int quitBy(QuitRoad road, launch::LaunchedSkelby& app) {
    switch (road) {
      case QuitRoad::Menu: {
        test::clickAt(30, 10);
        if (!waitUntil([] { return openApplicationMenu().width > 0; })) return -2;
        // Quit is the menu's last item.
        const test::WindowInfo menu = openApplicationMenu();
        test::clickAt(menu.left + 20, menu.top + menu.height - 8);
        break;
      }
      case QuitRoad::Shortcut:
        // Typed while the program is the active one.
        if (!takeUpAt(kOnSecond.left + 30)) return -2;
        test::pressKeys("ctrl+q");
        break;
      case QuitRoad::Terminate: app.signal(SIGTERM); break;
      case QuitRoad::Interrupt: app.signal(SIGINT); break;
      // The session ending under the program: its terminal or session leader hangs up.
      case QuitRoad::SessionEnd: app.signal(SIGHUP); break;
    }
    return app.waitForExit(kQuitTimeout);
  }
};

}  // namespace

// GNUstep writes its settings only every half minute by itself: a notch
// dragged to the other display and the program quit at once must still be
// found there at the next launch.
TEST_P(notch_moved_then_quit, opens_on_that_display_at_the_next_launch) {
  auto app = startWith({});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnMain, image)) << app->errorOutput();
  ASSERT_NO_FATAL_FAILURE(dragNotchToTheSecondDisplay(*app)) << app->errorOutput();

  ASSERT_EQ(quitBy(GetParam(), *app), 0) << app->errorOutput();

  app = relaunch();
  image = launch::grabTop();
  EXPECT_TRUE(notchAppears(*app, kOnSecond, image)) << app->errorOutput();
  EXPECT_EQ(image.count(kOnMain.left, 0, kOnMain.width, kOnMain.height, &test::isBlack), 0);
  EXPECT_EQ(app->terminate(kQuitTimeout), 0) << app->errorOutput();
}

INSTANTIATE_TEST_SUITE_P(each_road, notch_moved_then_quit,
                         ::testing::Values(QuitRoad::Menu, QuitRoad::Shortcut, QuitRoad::Terminate,
                                           QuitRoad::Interrupt, QuitRoad::SessionEnd),
                         [](const ::testing::TestParamInfo<QuitRoad>& road) { return roadName(road.param); });

// The window-state file cannot be written (its data folder is a plain file):
// the box says so once, however often the program is left and taken up again
// while it is up or after it was dismissed, and a quit request ends the
// program with the box up.
class unusable_data_folder : public quits_and_failures {
 protected:
  void SetUp() override {
    other_.emplace(200, 300, 400, 200, 0x3080FF);
    const fs::path notAFolder = root() / "data-is-a-file";
    fs::create_directories(root());
    std::ofstream(notAFolder) << "not a folder\n";
    app_ = startWith({}, {{"XDG_DATA_HOME", notAFolder.string()}});
    test::ScreenImage image = launch::grabTop();
    ASSERT_TRUE(notchAppears(*app_, kOnMain, image)) << app_->errorOutput();
    ASSERT_TRUE(other_->awaitViewable());
  }

  // Takes the program up with a double-click on the notch, at one of two
  // spots in turn (see takeUpAt).
  void takeUp() {
    spot_ = !spot_;
    ASSERT_TRUE(takeUpAt(kOnMain.left + (spot_ ? 25 : 50))) << app_->errorOutput();
  }

  // Leaves it for another program's window.
  void leave() {
    other_->activate();
    ASSERT_TRUE(waitUntil([&] { return other_->focused(); }));
  }

  std::unique_ptr<launch::LaunchedSkelby> app_;
  std::optional<test::OtherProgramWindow> other_;  // made in set-up: the suite skips on the bare server
  bool spot_ = false;
};
SKELBY_SUITE_DESKTOPS(unusable_data_folder, test::kUnderAWindowManager,
                      "the program is left and taken up through a window manager");

TEST_F(unusable_data_folder, shows_its_box_once_and_quitting_still_works_while_it_is_up) {
  ASSERT_NO_FATAL_FAILURE(takeUp());
  ASSERT_NO_FATAL_FAILURE(leave());
  ASSERT_TRUE(waitUntil([] { return dialogsOnScreen().size() == 1; })) << app_->errorOutput();
  const test::WindowInfo box = dialogsOnScreen().front();
  EXPECT_EQ(box.name, "Skelby");

  // Taken up (a click on the box, as the notch waits behind it) and left
  // again while the box is up: still the one box.
  for (int round = 0; round < 3; ++round) {
    test::clickAt(box.left + 30, box.top + 30);
    ASSERT_TRUE(waitUntil([] { return test::focusedWindowInstance() == "Skelby"; }));
    ASSERT_NO_FATAL_FAILURE(leave());
  }
  EXPECT_EQ(dialogsOnScreen().size(), 1u) << "one box, never a second over it";

  EXPECT_EQ(app_->terminate(kQuitTimeout), 0) << "SIGTERM quits with the box up\n" << app_->errorOutput();
}

TEST_F(unusable_data_folder, a_dismissed_box_is_not_shown_again_for_the_same_failure) {
  ASSERT_NO_FATAL_FAILURE(takeUp());
  ASSERT_NO_FATAL_FAILURE(leave());
  ASSERT_TRUE(waitUntil([] { return dialogsOnScreen().size() == 1; })) << app_->errorOutput();

  // "Darn It", as the user presses it.
  const test::WindowInfo box = dialogsOnScreen().front();
  test::clickAt(box.left + box.width - 50, box.top + box.height - 20);
  ASSERT_TRUE(waitUntil([] { return dialogsOnScreen().empty(); }));
  // The preferences window that the double-click asked for comes after the box.
  ASSERT_TRUE(waitUntil([] { return preferencesOnScreen(); })) << app_->errorOutput();

  // Left and taken up twice more: the same failure, not shown again. The
  // store after each leave runs before the program answers the next
  // activation, so a box would be up by then.
  for (int round = 0; round < 2; ++round) {
    ASSERT_NO_FATAL_FAILURE(leave());
    ASSERT_NO_FATAL_FAILURE(takeUp());
  }
  EXPECT_TRUE(dialogsOnScreen().empty()) << "the box came back for the same failure";
  EXPECT_EQ(app_->terminate(kQuitTimeout), 0) << app_->errorOutput();
}

class gnustep_settings : public quits_and_failures {
 protected:
  // In the program's own domain or in the global one, which every program
  // of the user reads.
  enum class Domain { Program, Global };
  // Launches with each of the settings holding each value in turn: the notch
  // where it belongs, the menu bar, no crash report, and a line for each
  // setting that is not used, of those read at launch (`said`).
  void expectAnUsualLaunchWith(const std::vector<std::pair<const char*, const char*>>& values) {
    const std::vector<const char*> keys = {"NSWindowResizeTime", "GSScaleFactor", "NSUserKeyEquivalents"};
    expectAnUsualLaunchWith(keys, values, Domain::Program, keys);
  }
  void expectAnUsualLaunchWith(const std::vector<const char*>& keys,
                               const std::vector<std::pair<const char*, const char*>>& values, Domain domain,
                               const std::vector<const char*>& said) {
    for (const auto& [what, plistValue] : values) {
      SCOPED_TRACE(what);
      const fs::path home = test::testRoot() / ("gnustep-settings-" + std::to_string(launches_++));
      std::vector<launch::Setting> settings{noPreferencesAtLaunch()};
      std::vector<launch::Setting> absurd;
      for (const char* key : keys) absurd.push_back({key, plistValue});
      if (domain == Domain::Global) {
        launch::writeGlobalSettings(home, absurd);
      } else {
        settings.insert(settings.end(), absurd.begin(), absurd.end());
      }
      launch::LaunchedSkelby app(build::appExecutable, home, test::kTwoDisplayLayout, settings, true,
                                 {{"SKELBY_DEBUG_LOG", "1"}});
      test::ScreenImage image = launch::grabTop();
      ASSERT_TRUE(notchAppearsExactly(app, kOnMain, image)) << app.errorOutput();
      expectNotchExactlyAt(image, kOnMain);
      EXPECT_TRUE(menuBarShows(app)) << app.errorOutput();
      for (const char* key : said) {
        EXPECT_NE(app.errorOutput().find("The setting \"" + std::string(key) + "\" is not used: it holds "),
                  std::string::npos)
            << app.errorOutput();
      }
      EXPECT_TRUE(errorBoxes().empty()) << "no crash report";
      EXPECT_FALSE(fs::exists(home / "home" / "Library" / "Logs" / "DiagnosticReports")) << app.errorOutput();
      EXPECT_EQ(app.terminate(kQuitTimeout), 0) << app.errorOutput();
    }
  }

 private:
  int launches_ = 0;
};
SKELBY_SUITE_DESKTOPS(gnustep_settings, test::kOnTheBareServer, "GNUstep reads them alike on every desktop");

// GNUstep reads some of its own settings from the program's domain, where a
// user can store anything ("defaults write com.tarnwick.skelby
// NSWindowResizeTime -1"). Values no such setting could have stopped the
// launch: GNUstep raised on a negative resize time in the middle of the
// notch's slide (a crash report, no menu bar), and crashed or hung on a scale
// factor of 0. They are not used: the program starts as usual and says so in
// one line each.
TEST_F(gnustep_settings, absurd_numbers_do_not_stop_the_launch) {
  expectAnUsualLaunchWith({{"-1, as typed on the command line", "<string>-1</string>"},
                           {"0", "<real>0</real>"},
                           {"1e308", "<string>1e308</string>"},
                           {"not a number", "<string>nan</string>"}});
}

// GNUstep keeps the resize time as a float, where these come to 0: it raised
// on that in the middle of the notch's slide.
TEST_F(gnustep_settings, resize_times_too_short_for_gnustep_do_not_stop_the_launch) {
  expectAnUsualLaunchWith({{"1e-50", "<real>1e-50</real>"}, {"1e-300, as typed on the command line", "<string>1e-300</string>"}});
}

// GNUstep raised on a word where it reads the menus' keys, and on a list
// where it reads a number.
TEST_F(gnustep_settings, values_of_the_wrong_kind_do_not_stop_the_launch) {
  expectAnUsualLaunchWith({{"a word", "<string>abc</string>"},
                           {"a list", "<array><string>x</string></array>"},
                           {"a dictionary of numbers", "<dict><key>Quit Skelby</key><integer>1</integer></dict>"}});
}

// GNUstep raised "Glyph generation with no font" as the menu bar was
// installed with a font of 70000 points or more, from the program's settings
// or the global ones: a crash report that nothing showed, and no menu bar.
// Every size of its standard fonts is refused outside what a user can want,
// with one line for each that the launch reads.
TEST_F(gnustep_settings, absurd_font_sizes_do_not_stop_the_launch_in_either_domain) {
  const std::vector<const char*> fontSizes = {
      "NSFontSize",         "NSBoldFontSize",     "NSUserFontSize",       "NSUserFixedPitchFontSize",
      "NSTitleBarFontSize", "NSMenuFontSize",     "NSMenuBarFontSize",    "NSMessageFontSize",
      "NSPaletteFontSize",  "NSToolTipsFontSize", "NSControlContentFontSize", "NSLabelFontSize",
      "NSSmallFontSize",    "NSMiniFontSize"};
  const std::vector<const char*> readAtLaunch = {"NSFontSize", "NSMenuFontSize", "NSUserFontSize"};
  expectAnUsualLaunchWith(fontSizes, {{"70000 in the program's settings", "<real>70000</real>"}}, Domain::Program,
                          readAtLaunch);
  expectAnUsualLaunchWith(fontSizes, {{"100000 in the global settings, as typed on the command line",
                                       "<string>100000</string>"}},
                          Domain::Global, readAtLaunch);
}

// Settings as a user's file holds them (the preferences window kept shut,
// as startWith keeps it, among them), none of which moves the notch.
std::vector<launch::Setting> elevenSettings() {
  return {launch::integerSetting("fakeNotch.screenIndex", 0),
          launch::realSetting("fakeNotch.widthInMM", 35),
          launch::realSetting("fakeNotch.heightInMM", 5),
          launch::boolSetting("fakeNotch.cameraHidden", false),
          launch::boolSetting("fakeNotch.lockToMenuBarHeight", false),
          launch::realSetting("simulatedScreenWidthInMM", 0),
          launch::realSetting("customScreenWidthinMM", 300),
          {"preferencesWindow.selectedTemplate", "<string>0-Current</string>"},
          launch::boolSetting("maillingList.hasInteracted", true),
          launch::integerSetting("maillingList.launchCount", 2)};
}

fs::path settingsFileIn(const fs::path& home) {
  return launch::prepareSettingsStore(home) / (std::string(launch::kSettingsDomain) + ".plist");
}

std::vector<fs::path> keptAsideIn(const fs::path& home) {
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(launch::prepareSettingsStore(home))) {
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) kept.push_back(entry.path());
  }
  return kept;
}

std::size_t timesSaid(const std::string& output, const std::string& words) {
  std::size_t times = 0;
  for (std::size_t at = output.find(words); at != std::string::npos; at = output.find(words, at + 1)) ++times;
  return times;
}

// The stored display index, as the defaults tool reads it.
std::string storedScreenIndex(const fs::path& home) {
  return launch::runDefaultsTool(home, {"read", launch::kSettingsDomain, "fakeNotch.screenIndex"}).value_or("");
}

// Cancels the error box with Escape once it has the keyboard, as a user
// does: its other button would show the file it names.
bool pressCancel(const test::WindowInfo& box) {
  if (!test::pollUntil([&] { return test::focusedWindow() == box.id; }, std::chrono::seconds(20))) return false;
  test::pressKeys("Escape");
  return true;
}
// Presses "Darn It", the one button of a box that names no file.
void pressDarnIt(const test::WindowInfo& box) { test::clickAt(box.left + box.width - 50, box.top + box.height - 20); }

// The settings file is damaged while the program runs (replaced with garbage,
// or cut short); the notch is then dragged to the other display and the
// program quit. GNUstep read the damaged file as empty, and its next write
// kept only the display index: every other setting was gone, without a copy
// or a word. Now the damaged file is kept aside, said once, and every write
// holds every setting the program has. A sound file larger than any settings
// file is told as what it is, in the words the launch uses for it.
SKELBY_CASE_DESKTOPS(quits_and_failures, a_settings_file_damaged_while_running_loses_no_setting,
                     test::kOnTheBareServer, "the settings file is the same on every desktop");
TEST_F(quits_and_failures, a_settings_file_damaged_while_running_loses_no_setting) {
  const std::string damagedWhileRunning = "Settings: Your settings file was damaged. It was damaged while Skelby ran; the ";
  const struct {
    const char* what;
    std::function<std::string(const std::string& sound)> damage;
    std::string said;  // what the box says of the file, as it says so at launch
  } cases[] = {
      {"replaced with 3,000 bytes of garbage",
       [](const std::string&) {
         std::string garbage(3000, '\0');
         for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 37 + 11) % 256);
         return garbage;
       },
       damagedWhileRunning},
      {"cut to 900 bytes", [](const std::string& sound) { return sound.substr(0, 900); }, damagedWhileRunning},
      {"replaced with a sound settings file of 9 MiB",
       [](const std::string& sound) {
         return sound.substr(0, sound.rfind("</dict>")) + "<key>long</key>\n<string>" + std::string(9 << 20, 'x') +
                "</string>\n</dict>\n</plist>\n";
       },
       "Settings: Your settings file was damaged. It is larger than 8 MiB, far more than settings take, and was not "
       "read; the "},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path home = test::testRoot() / ("damaged-" + std::to_string(index++));
    std::vector<launch::Setting> settings = elevenSettings();
    settings.push_back(noPreferencesAtLaunch());
    launch::LaunchedSkelby app(build::appExecutable, home, test::kTwoDisplayLayout, settings, true,
                               {{"SKELBY_DEBUG_LOG", "1"}});
    test::ScreenImage image = launch::grabTop();
    ASSERT_TRUE(notchAppears(app, kOnMain, image)) << app.errorOutput();

    const fs::path file = settingsFileIn(home);
    const std::string sound = contentOf(file);
    ASSERT_GT(sound.size(), 900u);
    const std::string damaged = c.damage(sound);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
    // The program notices at once (it watches its settings folder) and says so.
    ASSERT_TRUE(waitUntil([] { return errorBoxes().size() == 1; })) << app.errorOutput();
    const std::string& said = c.said;
    EXPECT_NE(app.errorOutput().find(said), std::string::npos) << app.errorOutput();
    ASSERT_TRUE(pressCancel(errorBoxes().front())) << "the box takes the keyboard";
    ASSERT_TRUE(waitUntil([] { return errorBoxes().empty(); })) << app.errorOutput();

    ASSERT_NO_FATAL_FAILURE(dragNotchToTheSecondDisplay(app)) << app.errorOutput();
    EXPECT_TRUE(waitUntil([&] { return storedScreenIndex(home).find("fakeNotch.screenIndex 1") != std::string::npos; }))
        << storedScreenIndex(home);
    EXPECT_EQ(app.terminate(kQuitTimeout), 0) << app.errorOutput();

    const std::string stored = launch::runDefaultsTool(home, {"read", launch::kSettingsDomain}).value_or("");
    for (const launch::Setting& setting : settings) {
      EXPECT_NE(stored.find(std::string(launch::kSettingsDomain) + " " + setting.key + " "), std::string::npos)
          << setting.key << " kept\n" << stored;
    }
    EXPECT_NE(stored.find("fakeNotch.screenIndex 1"), std::string::npos) << stored;
    EXPECT_NE(stored.find("customScreenWidthinMM 300"), std::string::npos) << stored;
    const std::vector<fs::path> kept = keptAsideIn(home);
    ASSERT_EQ(kept.size(), 1u) << "a copy of the damaged file is kept";
    EXPECT_EQ(contentOf(kept.front()), damaged);
    EXPECT_EQ(timesSaid(app.errorOutput(), said), 1u) << "said once\n" << app.errorOutput();
  }
}

// The settings folder lies on a small disk that fills up while the program
// runs, and then the settings file is overwritten with garbage: its repair
// cannot be written. The program left the file alone for the rest of the run
// as though it could not be read, so the room made before the quit came too
// late, the damaged file stayed, and the next launch started on defaults. The
// refused repair is said as a failed write is, and made at the next write.
SKELBY_CASE_DESKTOPS(quits_and_failures, a_repair_refused_by_a_full_disk_is_made_once_there_is_room,
                     test::kOnTheBareServer, "the settings file is the same on every desktop");
TEST_F(quits_and_failures, a_repair_refused_by_a_full_disk_is_made_once_there_is_room) {
  const test::SmallVolume volume(256 * 1024);
  if (!volume.made()) GTEST_SKIP() << "no small volume: " << volume.whyNot();
  const fs::path home = test::testRoot() / "full-disk-repair";
  const fs::path file = settingsFileIn(home);
  // The settings folder is on the small disk.
  const fs::path onVolume = volume.folder() / "Defaults";
  fs::create_directories(onVolume);
  fs::remove_all(file.parent_path());
  fs::create_directory_symlink(onVolume, file.parent_path());
  std::vector<launch::Setting> settings = elevenSettings();
  settings.push_back(noPreferencesAtLaunch());
  launch::LaunchedSkelby app(build::appExecutable, home, test::kTwoDisplayLayout, settings, true,
                             {{"SKELBY_DEBUG_LOG", "1"}});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(app, kOnMain, image)) << app.errorOutput();

  // Filled to the last byte.
  const fs::path filler = volume.folder() / "filler";
  {
    const base::Descriptor fd(::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_GE(fd.get(), 0);
    const std::string block(4096, 'f');
    while (::write(fd.get(), block.data(), block.size()) > 0) {
    }
  }
  std::string garbage(500, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 37 + 11) % 256);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage;
  ASSERT_EQ(contentOf(file), garbage);
  // The program notices at once (it watches its settings folder), and says why its write failed.
  ASSERT_TRUE(waitUntil([] { return errorBoxes().size() == 1; })) << app.errorOutput();
  const std::string refused = "Settings: Your settings could not be saved. The settings file \"" + file.string() +
                              "\" is damaged, and the settings could not be written in its place: No space left on device.";
  EXPECT_NE(app.errorOutput().find(refused), std::string::npos) << app.errorOutput();
  pressDarnIt(errorBoxes().front());
  ASSERT_TRUE(waitUntil([] { return errorBoxes().empty(); })) << app.errorOutput();

  fs::remove(filler);
  ASSERT_NO_FATAL_FAILURE(dragNotchToTheSecondDisplay(app)) << app.errorOutput();
  EXPECT_TRUE(waitUntil([&] { return storedScreenIndex(home).find("fakeNotch.screenIndex 1") != std::string::npos; }))
      << storedScreenIndex(home) << app.errorOutput();
  EXPECT_EQ(app.terminate(kQuitTimeout), 0) << app.errorOutput();

  const std::string stored = launch::runDefaultsTool(home, {"read", launch::kSettingsDomain}).value_or("");
  for (const launch::Setting& setting : settings) {
    EXPECT_NE(stored.find(std::string(launch::kSettingsDomain) + " " + setting.key + " "), std::string::npos)
        << setting.key << " kept\n" << stored;
  }
  EXPECT_NE(stored.find("fakeNotch.screenIndex 1"), std::string::npos) << stored;
  const std::vector<fs::path> kept = keptAsideIn(home);
  ASSERT_EQ(kept.size(), 1u) << "a copy of the damaged file is kept";
  EXPECT_EQ(contentOf(kept.front()), garbage);
  EXPECT_EQ(app.errorOutput().find("Your settings file could not be used"), std::string::npos)
      << "never left alone for the run\n" << app.errorOutput();
}

// Two copies launched at once over one damaged settings file: each repaired
// it, so that one took the other's fresh repair for a write cut short, or
// found the file gone from under its own repair and left the settings file
// alone for its whole run, and one damage was kept aside twice. The launch's
// repair runs under the settings folder's lock: one copy repairs, the other
// finds the repair done.
SKELBY_CASE_DESKTOPS(quits_and_failures, two_copies_launched_at_once_repair_a_damaged_settings_file_once,
                     test::kOnTheBareServer, "the settings file is the same on every desktop");
TEST_F(quits_and_failures, two_copies_launched_at_once_repair_a_damaged_settings_file_once) {
  std::vector<launch::Setting> settings = elevenSettings();
  settings.push_back(noPreferencesAtLaunch());
  std::string whole = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const launch::Setting& setting : settings) whole += "<key>" + setting.key + "</key>\n" + setting.plistValue + "\n";
  // Large enough that reading what can be read of it takes a while: the
  // copies' looks at it overlap.
  for (int i = 0; i < 60000; ++i) whole += "<key>zz.kept." + std::to_string(i) + "</key>\n<integer>" + std::to_string(i) + "</integer>\n";
  whole += "<key>zz.cut</key>\n<string>cut short in here";
  // Rounds catch the race more often; a sanitized build's copies each take
  // most of a minute over sixty thousand settings, so it has one.
#ifdef __SANITIZE_ADDRESS__
  constexpr int kRounds = 1;
#else
  constexpr int kRounds = 3;
#endif
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    // Each copy with its own home and terminal, both with the one settings folder.
    const fs::path home = test::testRoot() / ("two-copies-" + std::to_string(round));
    const fs::path file = settingsFileIn(home / "first");
    const fs::path secondFolder = settingsFileIn(home / "second").parent_path();
    fs::remove_all(secondFolder);
    fs::create_directory_symlink(file.parent_path(), secondFolder);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole;
    launch::LaunchedSkelby first(build::appExecutable, home / "first", test::kTwoDisplayLayout, {}, true,
                                 {{"SKELBY_DEBUG_LOG", "1"}});
    launch::LaunchedSkelby second(build::appExecutable, home / "second", test::kTwoDisplayLayout, {}, true,
                                  {{"SKELBY_DEBUG_LOG", "1"}});
    const auto launched = [](const launch::LaunchedSkelby& app) {
      return app.errorOutput().find("- launched version: ") != std::string::npos;
    };
    ASSERT_TRUE(waitUntil([&] { return launched(first) && launched(second); }, std::chrono::seconds(60)))
        << first.errorOutput() << second.errorOutput();
    // The copy without the lock reads what can be read of the file too, while
    // the other repairs it: the repair's box, as long as a launch.
    ASSERT_TRUE(waitUntil([] { return !errorBoxes().empty(); }, std::chrono::seconds(60)))
        << first.errorOutput() << second.errorOutput();
    const std::string repaired = "Settings: Your settings file was damaged. 60011 settings could be read and are kept";
    EXPECT_EQ(timesSaid(first.errorOutput() + second.errorOutput(), repaired), 1u)
        << "one copy repairs\n" << first.errorOutput() << second.errorOutput();
    EXPECT_EQ(timesSaid(first.errorOutput() + second.errorOutput(), "Settings: "), 1u)
        << "the other has nothing to say\n" << first.errorOutput() << second.errorOutput();
    // Ended at once: a quit would write all those settings again, which
    // takes long on a busy machine, and the repair is what counts here.
    for (launch::LaunchedSkelby* app : {&first, &second}) {
      app->signal(SIGKILL);
      EXPECT_EQ(app->waitForExit(kQuitTimeout), -1);
    }
    const std::string stored = contentOf(file);
    EXPECT_NE(stored.rfind("</plist>"), std::string::npos) << "a whole settings file";
    for (const launch::Setting& setting : settings) {
      EXPECT_NE(stored.find("<key>" + setting.key + "</key>"), std::string::npos) << setting.key << " kept";
    }
    const std::vector<fs::path> kept = keptAsideIn(home / "first");
    ASSERT_EQ(kept.size(), 1u) << "the damage is kept aside once";
    EXPECT_EQ(contentOf(kept.front()), whole);
  }
}

namespace {

// A settings file cut short after `settings` and `kept` more numbered
// ones, and the keys that can be read of it.
struct CutSettingsFile {
  std::string text;
  std::vector<std::string> readable;
};
CutSettingsFile cutSettingsFile(const std::vector<launch::Setting>& settings, int kept) {
  CutSettingsFile file;
  file.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const launch::Setting& setting : settings) {
    file.text += "<key>" + setting.key + "</key>\n" + setting.plistValue + "\n";
    file.readable.push_back(setting.key);
  }
  for (int i = 0; i < kept; ++i) {
    file.readable.push_back("zz.kept." + std::to_string(i));
    file.text += "<key>" + file.readable.back() + "</key>\n<integer>" + std::to_string(i) + "</integer>\n";
  }
  file.text += "<key>zz.cut</key>\n<string>cut short in here";
  return file;
}

// Whether the process has the file named `name` open.
bool holdsOpen(pid_t pid, const std::string& name) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (fs::read_symlink(entry.path(), error).filename() == name) return true;
  }
  return false;
}

}  // namespace

// A copy of the program stopped (Ctrl+Z) while it holds the settings
// folder's lock and GNUstep's, in the middle of its launch's look at a cut
// settings file. The next copy showed nothing for 20 s, broke the first
// one's lock of GNUstep's as stale, read the cut file as empty and wrote the
// few settings it held over it: every setting was only in the kept copy,
// and a quit asked for during the wait came 17 s late. Now the second copy
// waits 2 s, ends at once when asked to quit, then runs on what can be read
// of the file and writes nothing over it; it breaks no lock of the living
// copy's, and writes once the lock is free. Whichever way the first copy
// ends, every setting that could be read is in the settings file after a
// third launch.
SKELBY_CASE_DESKTOPS(quits_and_failures, a_copy_stopped_while_it_holds_the_settings_lock_costs_no_setting,
                     test::kOnTheBareServer, "the settings file is the same on every desktop");
TEST_F(quits_and_failures, a_copy_stopped_while_it_holds_the_settings_lock_costs_no_setting) {
  std::vector<launch::Setting> settings = elevenSettings();
  settings.push_back(noPreferencesAtLaunch());
  const auto [cut, readable] = cutSettingsFile(settings, 2000);
  enum class SecondEnds { DuringItsWait, OnWhatItRead, AfterItWrote };
  const struct {
    const char* what;
    SecondEnds second;
    bool firstResumed;  // else killed while stopped
  } cases[] = {
      {"the second quits during its wait; the first, resumed, repairs", SecondEnds::DuringItsWait, true},
      {"the second quits on what it read; the first is killed while stopped", SecondEnds::OnWhatItRead, false},
      {"the first is killed while stopped; the second writes then", SecondEnds::AfterItWrote, false},
  };
  const auto launched = [](const launch::LaunchedSkelby& app) {
    return app.errorOutput().find("- launched version: ") != std::string::npos;
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each copy with its own home and terminal, all with the one settings folder.
    const fs::path home = test::testRoot() / ("stopped-copy-" + std::to_string(index++));
    const fs::path file = settingsFileIn(home / "first");
    const fs::path gnustepLock = file.parent_path() / ".lck" / ".GNUstepDefaults.lck";
    for (const char* other : {"second", "third"}) {
      const fs::path folder = settingsFileIn(home / other).parent_path();
      fs::remove_all(folder);
      fs::create_directory_symlink(file.parent_path(), folder);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;

    launch::LaunchedSkelby first(build::appExecutable, home / "first", test::kTwoDisplayLayout, {}, true,
                                 {{"SKELBY_DEBUG_LOG", "1"}, {"SKELBY_TEST_STOP_HOLDING_SETTINGS_LOCKS", "1"}});
    ASSERT_TRUE(waitUntil([&] { return first.stopped(); })) << first.errorOutput();
    ASSERT_TRUE(fs::is_directory(gnustepLock)) << "stopped holding GNUstep's lock too";
    launch::LaunchedSkelby second(build::appExecutable, home / "second", test::kTwoDisplayLayout, {}, true,
                                  {{"SKELBY_DEBUG_LOG", "1"}});
    if (c.second == SecondEnds::DuringItsWait) {
      ASSERT_TRUE(waitUntil([&] { return holdsOpen(second.pid(), ".settings-repair.lock"); })) << second.errorOutput();
      EXPECT_EQ(second.terminate(kQuitTimeout), 0) << second.errorOutput();
      EXPECT_NE(second.errorOutput().find("A request to quit came while waiting for another copy"), std::string::npos)
          << "ended in its wait, not after it\n" << second.errorOutput();
      EXPECT_FALSE(launched(second)) << second.errorOutput();
      EXPECT_EQ(test::contentOf(file), cut) << "nothing written over the cut file";
    } else {
      const std::string onWhatItRead = "\" does not read as settings: this copy starts with the " +
                                       std::to_string(readable.size()) +
                                       " settings that can be read of it, writes nothing over it";
      ASSERT_TRUE(waitUntil([&] { return launched(second); }, std::chrono::seconds(15))) << second.errorOutput();
      EXPECT_NE(second.errorOutput().find(onWhatItRead), std::string::npos) << second.errorOutput();
      EXPECT_EQ(test::contentOf(file), cut) << "nothing written over the cut file";
      EXPECT_TRUE(fs::is_directory(gnustepLock)) << "the living copy's lock is not broken\n" << second.errorOutput();
      if (c.second == SecondEnds::OnWhatItRead) {
        // Its last write waits no longer than its launch did for the lock.
        EXPECT_EQ(second.terminate(kQuitTimeout), 0) << second.errorOutput();
        EXPECT_NE(second.errorOutput().find("The settings are not written as the program ends: another copy"),
                  std::string::npos)
            << second.errorOutput();
      }
      EXPECT_EQ(test::contentOf(file), cut) << "nothing written over the cut file";
    }

    if (c.firstResumed) {
      first.signal(SIGCONT);
      ASSERT_TRUE(waitUntil([&] { return launched(first); })) << first.errorOutput();
      EXPECT_EQ(first.terminate(kQuitTimeout), 0) << first.errorOutput();
      EXPECT_EQ(first.errorOutput().find("broke our lock"), std::string::npos) << first.errorOutput();
    } else {
      first.signal(SIGKILL);
      EXPECT_EQ(first.waitForExit(kQuitTimeout), -1);
    }
    if (c.second == SecondEnds::AfterItWrote) {
      // Its write waited for the lock, and is made once the lock is free.
      const std::string told = "Settings: Your settings file was damaged. It does not read as settings. Another copy "
                               "of Skelby held the settings folder when Skelby started";
      ASSERT_TRUE(waitUntil([&] { return second.errorOutput().find(told) != std::string::npos; }))
          << second.errorOutput();
      EXPECT_EQ(second.terminate(kQuitTimeout), 0) << second.errorOutput();
    }

    launch::LaunchedSkelby third(build::appExecutable, home / "third", test::kTwoDisplayLayout, {}, true,
                                 {{"SKELBY_DEBUG_LOG", "1"}});
    ASSERT_TRUE(waitUntil([&] { return launched(third); })) << third.errorOutput();
    EXPECT_EQ(third.terminate(kQuitTimeout), 0) << third.errorOutput();
    const std::string stored = contentOf(file);
    EXPECT_NE(stored.rfind("</plist>"), std::string::npos) << "a whole settings file";
    std::size_t missing = 0;
    for (const std::string& key : readable) missing += stored.find("<key>" + key + "</key>") == std::string::npos;
    EXPECT_EQ(missing, 0u) << "settings that could be read are missing";
    const std::vector<fs::path> kept = keptAsideIn(home / "first");
    ASSERT_EQ(kept.size(), 1u) << "the damage is kept aside once";
    EXPECT_EQ(contentOf(kept.front()), cut);
  }
}

namespace {

// The display index a settings file's text holds; -1 when it holds none.
int screenIndexIn(const std::string& text) {
  const std::size_t key = text.find("<key>fakeNotch.screenIndex</key>");
  if (key == std::string::npos) return -1;
  const std::size_t value = text.find("<integer>", key);
  if (value == std::string::npos) return -1;
  return std::atoi(text.c_str() + value + 9);
}

// Whether a notification server (gdnc) runs with the temporary folder of
// the copies sharing `programTemporaryFolder`.
bool notificationServerRunsIn(const fs::path& programTemporaryFolder) {
  const std::string wanted = "TMPDIR=" + programTemporaryFolder.string();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream command(entry.path() / "comm");
    std::string program;
    if (!std::getline(command, program) || program != "gdnc") continue;
    std::ifstream environment(entry.path() / "environ", std::ios::binary);
    for (std::string variable; std::getline(environment, variable, '\0');) {
      if (variable == wanted) return true;
    }
  }
  return false;
}

}  // namespace

// A copy stopped while it holds the settings folder's lock in its launch's
// repair of a cut settings file; a second copy, started on what it could
// read, has its notch dragged to the second display; the first goes on.
// The first copy's repair gave GNUstep every setting it read as a change of
// its own, and its next write put them all back over the second copy's
// move: the next launch opened on the first display. Now a copy writes only
// what it changed, and the move stays, whichever copy quits first.
SKELBY_CASE_DESKTOPS(quits_and_failures, a_copy_that_goes_on_keeps_the_change_another_copy_made_meanwhile,
                     test::kOnTheBareServer, "the settings file is the same on every desktop");
TEST_F(quits_and_failures, a_copy_that_goes_on_keeps_the_change_another_copy_made_meanwhile) {
  std::vector<launch::Setting> settings = elevenSettings();
  settings.push_back(noPreferencesAtLaunch());
  const auto [cut, readable] = cutSettingsFile(settings, 200);
  const auto launched = [](const launch::LaunchedSkelby& app) {
    return app.errorOutput().find("- launched version: ") != std::string::npos;
  };
  for (const bool secondQuitsFirst : {true, false}) {
    SCOPED_TRACE(secondQuitsFirst ? "the second copy quits first" : "the first copy quits first");
    // Each copy with its own home and terminal, all with the one settings folder.
    const fs::path home = test::testRoot() / (secondQuitsFirst ? "goes-on-second-first" : "goes-on-first-first");
    const fs::path file = settingsFileIn(home / "first");
    for (const char* other : {"second", "third"}) {
      const fs::path folder = settingsFileIn(home / other).parent_path();
      fs::remove_all(folder);
      fs::create_directory_symlink(file.parent_path(), folder);
    }
    {
      // The second copy's notification server runs already, as after any
      // earlier launch in the session: what a launch that starts it meets
      // is told elsewhere.
      launch::LaunchedSkelby earlier(build::appExecutable, home / "second", test::kTwoDisplayLayout, {}, true,
                                     {{"SKELBY_DEBUG_LOG", "1"}});
      test::ScreenImage image = launch::grabTop();
      ASSERT_TRUE(notchAppears(earlier, kOnMain, image)) << earlier.errorOutput();
      ASSERT_EQ(earlier.terminate(kQuitTimeout), 0) << earlier.errorOutput();
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << cut;

    launch::LaunchedSkelby first(build::appExecutable, home / "first", test::kTwoDisplayLayout, {}, true,
                                 {{"SKELBY_DEBUG_LOG", "1"}, {"SKELBY_TEST_STOP_HOLDING_SETTINGS_LOCKS", "1"}});
    ASSERT_TRUE(waitUntil([&] { return first.stopped(); })) << first.errorOutput();
    launch::LaunchedSkelby second(build::appExecutable, home / "second", test::kTwoDisplayLayout, {}, true,
                                  {{"SKELBY_DEBUG_LOG", "1"}});
    test::ScreenImage image = launch::grabTop();
    ASSERT_TRUE(notchAppears(second, kOnMain, image)) << second.errorOutput();
    ASSERT_NO_FATAL_FAILURE(dragNotchToTheSecondDisplay(second)) << second.errorOutput();

    first.signal(SIGCONT);
    ASSERT_TRUE(waitUntil([&] { return launched(first); })) << first.errorOutput();
    // The second copy's write waited for the lock, and is made once it is
    // free. A write over it may follow within milliseconds, unseen here:
    // what the file holds at the end tells.
    EXPECT_TRUE(test::pollUntil([&] { return screenIndexIn(contentOf(file)) == 1; }, std::chrono::seconds(20),
                                std::chrono::milliseconds(2)))
        << "the second copy's move reaches the disk\n" << first.errorOutput() << second.errorOutput();
    launch::LaunchedSkelby* const quitFirst = secondQuitsFirst ? &second : &first;
    launch::LaunchedSkelby* const quitLast = secondQuitsFirst ? &first : &second;
    EXPECT_EQ(quitFirst->terminate(kQuitTimeout), 0) << quitFirst->errorOutput();
    EXPECT_EQ(quitLast->terminate(kQuitTimeout), 0) << quitLast->errorOutput();

    const std::string stored = contentOf(file);
    EXPECT_EQ(screenIndexIn(stored), 1) << "the second copy's move is kept\n"
                                        << first.errorOutput() << second.errorOutput();
    std::size_t missing = 0;
    for (const std::string& key : readable) missing += stored.find("<key>" + key + "</key>") == std::string::npos;
    EXPECT_EQ(missing, 0u) << "settings that could be read are missing";

    launch::LaunchedSkelby third(build::appExecutable, home / "third", test::kTwoDisplayLayout, {}, true,
                                 {{"SKELBY_DEBUG_LOG", "1"}});
    image = launch::grabTop();
    EXPECT_TRUE(notchAppears(third, kOnSecond, image)) << third.errorOutput();
    EXPECT_EQ(third.terminate(kQuitTimeout), 0) << third.errorOutput();
  }
}

// No notification server runs yet (the first launch of a session) while a
// copy is stopped holding GNUstep's settings lock. The next copy started
// the server, which waited on that lock; the copy waited for the server,
// showed nothing, did not serve a quit and ended after 13 s ("unable to
// contact GDNC server"), and the server broke the living copy's lock after
// 20 s. Now no server is started while another copy holds the settings
// folder's lock: the second copy shows its notch, quits at once when asked
// at any moment of its launch, and once the first goes on, both run and
// every setting is kept. A change the second makes meanwhile cannot be
// written as it quits: the user is told in the box of a failed write.
SKELBY_CASE_DESKTOPS(quits_and_failures, a_copy_stopped_holding_gnustep_s_lock_holds_up_no_launch_through_its_services,
                     test::kOnTheBareServer, "the settings and services are the same on every desktop");
TEST_F(quits_and_failures, a_copy_stopped_holding_gnustep_s_lock_holds_up_no_launch_through_its_services) {
  std::vector<launch::Setting> settings = elevenSettings();
  settings.push_back(noPreferencesAtLaunch());
  // Each copy with its own home, all with the one settings folder and the
  // one temporary folder, where GNUstep's services are found.
  const fs::path home = test::testRoot() / "services";
  const fs::path temporary = home / "first" / "tmp";
  const fs::path file = settingsFileIn(home / "first");
  const fs::path gnustepLock = file.parent_path() / ".lck" / ".GNUstepDefaults.lck";
  for (const char* other : {"second", "third"}) {
    const fs::path folder = settingsFileIn(home / other).parent_path();
    fs::remove_all(folder);
    fs::create_directory_symlink(file.parent_path(), folder);
  }
  const launch::Environment shared{{"SKELBY_DEBUG_LOG", "1"}, {"TMPDIR", temporary.string()}};
  launch::Environment stopping = shared;
  stopping.emplace_back("SKELBY_TEST_STOP_HOLDING_SETTINGS_LOCKS", "1");
  launch::LaunchedSkelby first(build::appExecutable, home / "first", test::kTwoDisplayLayout, settings, true, stopping);
  ASSERT_TRUE(waitUntil([&] { return first.stopped(); })) << first.errorOutput();
  ASSERT_TRUE(fs::is_directory(gnustepLock)) << "stopped holding GNUstep's lock";
  ASSERT_FALSE(notificationServerRunsIn(temporary)) << "the first launch of a session";
  const std::string stored = contentOf(file);

  // A quit at any moment of the launch is served, and ends the program
  // well: GNUstep's wait for a server ended the launch with status 1.
  const auto said = [](const launch::LaunchedSkelby& app, const char* words) {
    return app.errorOutput().find(words) != std::string::npos;
  };
  const struct {
    const char* moment;
    std::function<bool(const launch::LaunchedSkelby&)> reached;
  } moments[] = {
      {"in its wait for the settings folder's lock",
       [](const launch::LaunchedSkelby& app) { return holdsOpen(app.pid(), ".settings-repair.lock"); }},
      {"as it starts without the lock",
       [&](const launch::LaunchedSkelby& app) { return said(app, "reads the settings without the settings folder's lock"); }},
      {"as it launches", [&](const launch::LaunchedSkelby& app) { return said(app, "- launched version: "); }},
  };
  for (const auto& m : moments) {
    SCOPED_TRACE(m.moment);
    launch::LaunchedSkelby second(build::appExecutable, home / "second", test::kTwoDisplayLayout, {}, true, shared);
    ASSERT_TRUE(waitUntil([&] { return m.reached(second); })) << second.errorOutput();
    EXPECT_EQ(second.terminate(kQuitTimeout), 0) << second.errorOutput();
  }

  launch::LaunchedSkelby second(build::appExecutable, home / "second", test::kTwoDisplayLayout, {}, true, shared);
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(second, kOnMain, image)) << second.errorOutput();
  EXPECT_TRUE(waitUntil([&] { return said(second, "notification server is not started while another copy holds"); }))
      << second.errorOutput();
  EXPECT_FALSE(notificationServerRunsIn(temporary)) << "none waits on the stopped copy's lock";
  EXPECT_TRUE(fs::is_directory(gnustepLock)) << "the living copy's lock is not broken\n" << second.errorOutput();
  EXPECT_EQ(contentOf(file), stored) << "nothing written under the other copy's lock";

  // Its change cannot be written as it quits while the first is stopped.
  ASSERT_NO_FATAL_FAILURE(dragNotchToTheSecondDisplay(second)) << second.errorOutput();
  second.signal(SIGTERM);
  ASSERT_TRUE(waitUntil([] { return errorBoxes().size() == 1; })) << "told, not only logged\n" << second.errorOutput();
  EXPECT_NE(second.errorOutput().find("Settings: Your settings could not be saved. Another copy of the program holds "
                                      "the settings folder's lock"),
            std::string::npos)
      << second.errorOutput();
  pressDarnIt(errorBoxes().front());
  EXPECT_EQ(second.waitForExit(kQuitTimeout), 0) << second.errorOutput();
  EXPECT_EQ(contentOf(file), stored) << "nothing written under the other copy's lock";

  // Once the first goes on, it and a copy launched beside it run, and every
  // setting is kept.
  first.signal(SIGCONT);
  ASSERT_TRUE(waitUntil([&] { return said(first, "- launched version: "); })) << first.errorOutput();
  launch::LaunchedSkelby third(build::appExecutable, home / "third", test::kTwoDisplayLayout, {}, true, shared);
  ASSERT_TRUE(waitUntil([&] { return said(third, "- launched version: "); })) << third.errorOutput();
  EXPECT_EQ(third.terminate(kQuitTimeout), 0) << third.errorOutput();
  EXPECT_EQ(first.terminate(kQuitTimeout), 0) << first.errorOutput();
  EXPECT_EQ(first.errorOutput().find("broke our lock"), std::string::npos) << first.errorOutput();
  const std::string after = contentOf(file);
  for (const launch::Setting& setting : settings) {
    EXPECT_NE(after.find("<key>" + setting.key + "</key>"), std::string::npos) << setting.key << "\n" << after;
  }
}

namespace {

// The moment a name appears in a folder (made there, linked or moved there).
class NameWatch {
 public:
  explicit NameWatch(const fs::path& folder) : fd_(inotify_init1(IN_CLOEXEC)) {
    if (fd_.get() >= 0) inotify_add_watch(fd_.get(), folder.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  // Whether a name holding `part` appeared within `limit`; answers as soon as it does.
  bool waitFor(const std::string& part, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    alignas(inotify_event) char buffer[4096];
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
      pollfd ready{fd_.get(), POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
      if (::poll(&ready, 1, static_cast<int>(left) + 1) <= 0) continue;
      const ssize_t length = ::read(fd_.get(), buffer, sizeof buffer);
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name).find(part) != std::string::npos) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return false;
  }

 private:
  base::Descriptor fd_;
};

}  // namespace

// A kill, a crash or a power cut may end the program in the middle of the
// repair of a settings file damaged while it runs. The repair moved the
// damaged file aside before the repaired one was in place: a kill the
// moment the kept copy appeared left no settings file at all, the next
// launch started on its defaults and the launch after it deleted the
// unfinished write that held every setting. Now the settings file's name
// holds the damaged file or the repaired one whenever the kill comes, and the
// next launch finds every setting, with the damaged file kept once.
SKELBY_CASE_DESKTOPS(quits_and_failures, a_kill_during_the_repair_of_a_damaged_settings_file_loses_no_setting,
                     test::kOnTheBareServer, "the settings file is the same on every desktop");
TEST_F(quits_and_failures, a_kill_during_the_repair_of_a_damaged_settings_file_loses_no_setting) {
  std::vector<launch::Setting> settings = elevenSettings();
  settings.push_back(noPreferencesAtLaunch());
  settings.push_back(launch::boolSetting("fakeNotch.showInOneSpace", false));
  settings.push_back(launch::boolSetting("fakeNotch.hiddenInExpose", false));
  ASSERT_EQ(settings.size(), 13u);
  std::string damaged(3000, '\0');
  for (std::size_t i = 0; i < damaged.size(); ++i) damaged[i] = static_cast<char>((i * 37 + 11) % 256);
  // The kill lands before or after the repaired file takes the damaged one's
  // place, as it happens; each try checks what the next launch finds.
  constexpr int kTries = 5;
  int cutShort = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt + 1));
    const fs::path home = test::testRoot() / ("killed-" + std::to_string(attempt));
    const fs::path file = settingsFileIn(home);
    {
      launch::LaunchedSkelby app(build::appExecutable, home, test::kTwoDisplayLayout, settings, true,
                                 {{"SKELBY_DEBUG_LOG", "1"}});
      test::ScreenImage image = launch::grabTop();
      ASSERT_TRUE(notchAppears(app, kOnMain, image)) << app.errorOutput();
      NameWatch watch(file.parent_path());
      std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
      ASSERT_TRUE(watch.waitFor(".damaged-", std::chrono::seconds(20))) << app.errorOutput();
      app.signal(SIGKILL);
      ASSERT_EQ(app.waitForExit(kQuitTimeout), -1) << "killed";
    }
    ASSERT_TRUE(fs::exists(file)) << "the settings file's name holds a file whenever the kill comes";
    const bool killedMidRepair = contentOf(file) == damaged;
    cutShort += killedMidRepair ? 1 : 0;

    launch::LaunchedSkelby again(build::appExecutable, home, test::kTwoDisplayLayout, {}, true,
                                 {{"SKELBY_DEBUG_LOG", "1"}});
    if (killedMidRepair) {
      // The repair the kill cut short is finished, and told.
      ASSERT_TRUE(waitUntil([] { return errorBoxes().size() == 1; })) << again.errorOutput();
      // Every setting the program held: the prepared ones and those it writes itself.
      EXPECT_NE(again.errorOutput().find("Settings: Your settings file was damaged. It does not read as settings; the 1"),
                std::string::npos)
          << again.errorOutput();
      EXPECT_NE(again.errorOutput().find(" settings of a write that was cut short are in its place. A copy of it is kept as"),
                std::string::npos)
          << again.errorOutput();
      EXPECT_EQ(timesSaid(again.errorOutput(), "of a write that was cut short are in its place."), 1u)
          << "one line for its one box\n" << again.errorOutput();
      ASSERT_TRUE(pressCancel(errorBoxes().front())) << "the box takes the keyboard";
    }
    test::ScreenImage image = launch::grabTop();
    ASSERT_TRUE(notchAppears(again, kOnMain, image)) << again.errorOutput();
    EXPECT_EQ(again.terminate(kQuitTimeout), 0) << again.errorOutput();
    EXPECT_EQ(again.errorOutput().find("kept under the process name"), std::string::npos)
        << "the settings are read in their own domain, the finished write's among them\n" << again.errorOutput();

    const std::string stored = launch::runDefaultsTool(home, {"read", launch::kSettingsDomain}).value_or("");
    for (const launch::Setting& setting : settings) {
      EXPECT_NE(stored.find(std::string(launch::kSettingsDomain) + " " + setting.key + " "), std::string::npos)
          << setting.key << " kept\n" << stored;
    }
    const std::vector<fs::path> kept = keptAsideIn(home);
    ASSERT_EQ(kept.size(), 1u) << "the damaged file is kept once";
    EXPECT_EQ(contentOf(kept.front()), damaged);
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(!name.starts_with(launch::kSettingsDomain) || name.ends_with(".plist"))
          << "no unfinished write is left: " << name;
    }
  }
  std::cout << "kills that came before the repaired file was in place: " << cutShort << " of " << kTries << "\n";
}

// A folder stands where the settings file goes: GNUstep logged that it could
// not write, while the program took every write for done. The write is
// checked by what reached the disk: the box says why, once, and each failed
// write is logged, in one line; once the folder is gone, the settings are
// written whole. A pipe there is refused the same way at launch as while the
// program runs: never read, never replaced.
SKELBY_CASE_DESKTOPS(quits_and_failures, something_else_in_place_of_the_settings_file_is_told_and_nothing_is_lost,
                     test::kOnTheBareServer, "the settings file is the same on every desktop");
TEST_F(quits_and_failures, something_else_in_place_of_the_settings_file_is_told_and_nothing_is_lost) {
  int index = 0;
  for (const test::NotAPlainFile& c : test::notPlainFiles()) {
    SCOPED_TRACE(c.what);
    const fs::path home = test::testRoot() / ("in-place-" + std::to_string(index++));
    const fs::path file = settingsFileIn(home);
    c.make(file);
    // No settings of its own: what stands there stays as it is.
    launch::LaunchedSkelby app(build::appExecutable, home, test::kTwoDisplayLayout, {}, true, {{"SKELBY_DEBUG_LOG", "1"}});
    ASSERT_TRUE(waitUntil([] { return errorBoxes().size() == 1; })) << "the launch's first write fails\n"
                                                                           << app.errorOutput();
    const std::string box = "Settings: Your settings could not be saved. The settings file \"" + file.string() + "\" ";
    EXPECT_NE(app.errorOutput().find(box + c.why + " Skelby writes its settings again at the next change and when it "
                                               "quits; changes it cannot write by then are lost."),
              std::string::npos)
        << app.errorOutput();
    // Each failed write in one line: the box's, or its log line when it is up already.
    const auto oneLineEach = [&] {
      EXPECT_EQ(timesSaid(app.errorOutput(), "\" " + c.why), timesSaid(app.errorOutput(), box)) << app.errorOutput();
    };
    oneLineEach();
    pressDarnIt(errorBoxes().front());
    ASSERT_TRUE(waitUntil([] { return errorBoxes().empty(); })) << app.errorOutput();
    test::ScreenImage image = launch::grabTop();
    ASSERT_TRUE(notchAppears(app, kOnMain, image)) << app.errorOutput();

    // The same failure again: logged, not shown again.
    const std::size_t failedWrites = timesSaid(app.errorOutput(), box);
    ASSERT_NO_FATAL_FAILURE(dragNotchToTheSecondDisplay(app)) << app.errorOutput();
    EXPECT_TRUE(waitUntil([&] { return timesSaid(app.errorOutput(), box) > failedWrites; })) << app.errorOutput();
    EXPECT_TRUE(errorBoxes().empty()) << "one box for the one failure";
    oneLineEach();
    EXPECT_EQ(fs::symlink_status(file).type(), c.type) << "never replaced";

    fs::remove(file);
    EXPECT_EQ(app.terminate(kQuitTimeout), 0) << app.errorOutput();
    EXPECT_NE(storedScreenIndex(home).find("fakeNotch.screenIndex 1"), std::string::npos)
        << "written at the quit, with the changes made meanwhile: " << storedScreenIndex(home);
  }
}

// An intact settings file this user cannot read (permission denied) was taken
// for a damaged one: moved aside and every setting reset. It is left where it
// is, as it is, nothing is written over it, the program runs on its defaults
// for this session, and says why in the system's words.
SKELBY_CASE_DESKTOPS(quits_and_failures, an_intact_settings_file_this_user_cannot_read_is_left_as_it_is,
                     test::kOnTheBareServer, "the settings file is the same on every desktop");
TEST_F(quits_and_failures, an_intact_settings_file_this_user_cannot_read_is_left_as_it_is) {
  const fs::path file = settingsFileIn(root());
  std::ofstream(file) << "{ \"fakeNotch.screenIndex\" = 1; showPrefsOnLaunch = 1; }\n";
  const std::string intact = contentOf(file);
  launch::Unprivileged nobody = launch::runAsNobody(root());
  ::chmod(file.c_str(), 0);
  nobody.environment.emplace_back("SKELBY_DEBUG_LOG", "1");
  launch::LaunchedSkelby app(build::appExecutable, root(), test::kTwoDisplayLayout, {}, true, nobody.environment,
                             nobody.launcher);
  ASSERT_TRUE(waitUntil([] { return errorBoxes().size() == 1; })) << app.errorOutput();
  EXPECT_EQ(timesSaid(app.errorOutput(), "Skelby leaves it as it is and starts with its defaults"), 1u)
      << "one line for its one box\n" << app.errorOutput();
  EXPECT_NE(app.errorOutput().find("Settings: Your settings file could not be used. The settings file \"" +
                                   file.string() +
                                   "\" cannot be read: Permission denied. Skelby leaves it as it is and starts with "
                                   "its defaults; changes are kept only until Skelby quits."),
            std::string::npos)
      << app.errorOutput();
  ASSERT_TRUE(pressCancel(errorBoxes().front())) << "the box takes the keyboard";
  ASSERT_TRUE(waitUntil([] { return errorBoxes().empty(); })) << app.errorOutput();
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(app, kOnMain, image)) << "on the defaults, not on the stored display\n" << app.errorOutput();

  ASSERT_NO_FATAL_FAILURE(dragNotchToTheSecondDisplay(app)) << app.errorOutput();
  EXPECT_TRUE(errorBoxes().empty()) << "nothing more to say after a change";
  EXPECT_EQ(app.terminate(kQuitTimeout), 0) << app.errorOutput();
  struct stat facts {};
  ASSERT_EQ(::stat(file.c_str(), &facts), 0) << "still where it was";
  EXPECT_EQ(facts.st_mode & 0777, 0u);
  EXPECT_EQ(contentOf(file), intact) << "and as it was";
  EXPECT_TRUE(keptAsideIn(root()).empty());
}

namespace {

// Another client holds the X server, as a screen locker may: every question
// the program puts to it waits until the grab ends.
class ServerGrab {
 public:
  ServerGrab() : display_(test::openTestDisplay()) {
    XGrabServer(display_.get());
    XSync(display_.get(), False);
  }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;
  ~ServerGrab() {
    XUngrabServer(display_.get());
    XSync(display_.get(), False);
  }

 private:
  test::DisplayPointer display_;
};

}  // namespace

// A main loop held up inside its own handling served no quit request:
// SIGTERM was ignored and only SIGKILL ended the program. Here the quit the
// loop starts waits on a grabbed X server: the request is still served
// within seconds, with one line that says so and the signal's exit status.
SKELBY_CASE_DESKTOPS(quits_and_failures, sigterm_ends_the_program_even_while_its_main_loop_is_held_up,
                     test::kOnTheBareServer, "the main loop's wait is the same on every desktop");
TEST_F(quits_and_failures, sigterm_ends_the_program_even_while_its_main_loop_is_held_up) {
  auto app = startWith({});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnMain, image)) << app->errorOutput();
  {
    const ServerGrab grab;
    app->signal(SIGTERM);
    EXPECT_EQ(app->waitForExit(std::chrono::seconds(30)), 128 + SIGTERM) << "ended while the server was still held";
  }
  EXPECT_NE(app->errorOutput().find("Skelby: the request to quit was not served in time; Skelby ends without "
                                    "finishing it.\n"),
            std::string::npos)
      << app->errorOutput();
}

// GNUstep waits 10 s for the notification server it starts to answer, then
// raises: on a busy machine the server took longer, and the program ended
// ("Skelby cannot start: unable to contact GDNC server"). A server that never
// answers stands in for it here (GNUstep looks for its tools in the local
// folder before the system's): the program shows its notch, says once in its
// log that it goes on without other programs' notifications, and quits
// cleanly.
SKELBY_CASE_DESKTOPS(quits_and_failures, a_notification_server_that_does_not_answer_in_time_stops_no_launch,
                     test::kOnTheBareServer, "the services are the same on every desktop");
TEST_F(quits_and_failures, a_notification_server_that_does_not_answer_in_time_stops_no_launch) {
  const fs::path tools = test::testRoot() / "tools";
  fs::create_directories(tools);
  std::ofstream(tools / "gdnc") << "#!/bin/sh\nexec sleep 600\n";
  fs::permissions(tools / "gdnc", fs::perms::owner_all);
  launch::prepareSettingsStore(root());
  std::ofstream(root() / "GNUstep.conf", std::ios::app) << "GNUSTEP_LOCAL_TOOLS=" << tools.string() << "\n";
  auto app = startWith({}, {{"SKELBY_DEBUG_LOG", "1"}});
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppears(*app, kOnMain, image)) << app->errorOutput();
  const std::string told = "GNUstep's notification server did not answer in time";
  EXPECT_NE(app->errorOutput().find(told), std::string::npos) << app->errorOutput();
  EXPECT_EQ(app->errorOutput().find(told), app->errorOutput().rfind(told)) << "told once\n" << app->errorOutput();
  EXPECT_EQ(app->terminate(kQuitTimeout), 0) << app->errorOutput();
}

// The desktop session ends under the program (its X server stops): the
// program ends too, with status 1 and one line that says why, instead of
// crashing while Xlib's exit tears its windows down.
SKELBY_CASE_DESKTOPS(quits_and_failures, a_lost_x_display_ends_the_program_with_one_line, test::kOnTheBareServer,
                     "the same on every desktop");
TEST_F(quits_and_failures, a_lost_x_display_ends_the_program_with_one_line) {
  test::SecondXServer server(test::testRoot() / "second-x");
  auto app = startWith({}, {{"DISPLAY", server.display()}});
  ASSERT_TRUE(waitUntil([&] { return !test::viewableWindowsOf("Skelby", server.display()).empty(); }))
      << app->errorOutput();
  server.end();
  EXPECT_EQ(app->waitForExit(kQuitTimeout), 1) << app->errorOutput();
  const std::string said = app->errorOutput();
  EXPECT_NE(said.find("Skelby: the connection to the X display " + server.display() + " was lost; Skelby quits.\n"),
            std::string::npos)
      << said;
}
