// The launched program when a user quits early or meets a failure: a setting
// changed just before a quit is there at the next launch whatever the road
// to the quit, a failing store shows its error box once and a quit request
// still ends the program while the box is up, and a failure during the
// launch slide leaves the notch fitted in its place with a crash report that
// names the program's own function.
#include "BuildPaths.h"
#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "LaunchedSkelby.h"
#include "NotchOnScreen.h"
#include "PrivateXServer.h"
#include "ScreenGrab.h"
#include "XInput.h"
#include "XWindows.h"
#include "FileContents.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
// The crash report's alert comes after a whole launch, the failure and the
// report's making, which a sanitized run on a busy machine takes more than
// the usual 20 s for. A hang guard, not a timing check.
constexpr auto kReportTimeout = std::chrono::seconds(45);


bool preferencesOnScreen() {
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    if (window.name == "Skelby Preferences") return true;
  }
  return false;
}

using skelby::test::contentOf;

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

// GNUstep refuses a negative "NSWindowResizeTime" (a user can set it) with an
// exception in the middle of the launch slide: the notch is still drawn at
// its place and size, and the crash report names the program's function that
// ran the slide.
TEST_F(quits_and_failures, a_failure_during_the_launch_slide_leaves_the_notch_fitted_and_is_reported) {
  auto app = startWith({launch::realSetting("NSWindowResizeTime", -1)});
  ASSERT_TRUE(waitUntil([] { return !dialogsOnScreen().empty(); }, kReportTimeout))
      << "the crash report's alert\n" << app->errorOutput();
  test::ScreenImage image = launch::grabTop();
  ASSERT_TRUE(notchAppearsExactly(*app, kOnMain, image)) << app->errorOutput();
  expectNotchExactlyAt(image, kOnMain);

  const fs::path reports = root() / "home" / "Library" / "Logs" / "DiagnosticReports";
  std::vector<fs::path> files;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(reports, ignored)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u) << "one report in " << reports;
  const std::string report = contentOf(files.front());
  EXPECT_NE(report.find("notchWindow::showWithAnimation"), std::string::npos) << report;
  EXPECT_NE(report.find("notchWindow.cpp:"), std::string::npos) << "with its file and line\n" << report;

  EXPECT_EQ(app->terminate(kQuitTimeout), 0) << "SIGTERM quits with the alert up\n" << app->errorOutput();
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
