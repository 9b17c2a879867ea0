/*
 * Pixel checks and a gtest fixture for end-to-end tests that launch the program under X and look
 * for its notch on the screen. The free functions grab the strip along the top of both displays,
 * or a margin around an expected rectangle, and then count black pixels in the notch's body, test
 * its edges, or measure drawn rows per column. LaunchTest empties the program's home folder,
 * except tmp, when it is constructed, and then launches the program. It polls the screen through
 * awaitTop and whileTheProgramWorks, which bound the wait by the program's processor time rather
 * than a wall clock. Each polled picture goes to keepForAPerson, so TearDown can write the last
 * one as a PPM file when the case failed.
 */
#include "NotchOnScreen.h"

#include "BuildPaths.h"
#include "CaseDesktops.h"
#include "DisplayLayoutFixture.h"
#include "IsolatedSettings.h"
#include "PollUntil.h"
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "macos/XQueries.h"

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace skelby::launch {

// The two displays sit side by side, so a width of 1920 + 2560 covers both top edges, and 60 rows
// reach below every expected notch height (16 to 24).
test::ScreenImage grabTop() { return test::grabScreen(0, 0, 1920 + 2560, 60); }

test::ScreenImage grabAround(const Expected& n) {
  // The top is clamped at 0 because notches sit on the top edge. For kOnMain {901, 0, 117, 16}
  // this grabs x 897, y 0, 125 by 24: four margin columns on each side but eight rows below.
  return test::grabScreen(n.left - 4, std::max(n.top - 4, 0), n.width + 8, n.height + 8);
}

int blackInBody(const test::ScreenImage& image, const Expected& n) {
  // The body leaves out width/8 on each side for the shoulders, a gap of height/2 + 2 on each side
  // of the centre for the camera dot, and the bottom three rows. For kOnMain: inset 14, cameraHalf
  // 10, centre 959, so the left span runs from 915 for 34 columns and the right span from 969 for
  // 35, each 13 rows high.
  const int inset = n.width / 8;
  const int cameraHalf = n.height / 2 + 2;
  const int centre = n.left + n.width / 2;
  return image.count(n.left + inset, n.top, centre - cameraHalf - (n.left + inset), n.height - 3, &test::isBlack) +
         image.count(centre + cameraHalf, n.top, n.left + n.width - inset - (centre + cameraHalf), n.height - 3,
                     &test::isBlack);
}

int bodyArea(const Expected& n) {
  const int inset = n.width / 8;
  const int cameraHalf = n.height / 2 + 2;
  // This is the same arithmetic as blackInBody's two spans added together: for kOnMain, (117 - 28
  // - 20) × 13 = 897. An all-black body therefore makes the two functions equal, even with integer
  // division on odd widths.
  return (n.width - 2 * inset - 2 * cameraHalf) * (n.height - 3);
}

bool notchDrawnAt(const test::ScreenImage& image, const Expected& n) {
  // A sliding or partly painted notch fails here. Every body pixel must be black, the bottom-left
  // corner pixel must not be (it is rounded), and the columns just left and right must hold no
  // black over height + 2 rows.
  return blackInBody(image, n) == bodyArea(n) && !test::isBlack(image.at(n.left, n.top + n.height - 1)) &&
         image.count(n.left - 1, n.top, 1, n.height + 2, &test::isBlack) == 0 &&
         image.count(n.left + n.width, n.top, 1, n.height + 2, &test::isBlack) == 0;
}

bool notchExactlyAt(const test::ScreenImage& image, const Expected& n) {
  // On top of notchDrawnAt, this needs two clear rows below, black at the bottom centre and a
  // non-black pixel three rows down at the centre. A notch still shorter or narrower than `n`
  // fails at least one of these.
  return notchDrawnAt(image, n) && image.count(n.left, n.top + n.height, n.width, 2, &test::isBlack) == 0 &&
         test::isBlack(image.at(n.left + n.width / 2, n.top + n.height - 1)) &&
         !test::isBlack(image.at(n.left + n.width / 2, n.top + 3));
}

bool notchShapeAt(const test::ScreenImage& image, const Expected& n) {
  // The background is sampled 20 points left of the notch at mid height. A tolerance of under 8
  // per channel lets colours that blend slightly still count as the background.
  const test::Pixel background = image.at(n.left - 20, n.top + n.height / 2);
  const auto same = [](test::Pixel a, test::Pixel b) {
    return std::abs(a.red - b.red) < 8 && std::abs(a.green - b.green) < 8 && std::abs(a.blue - b.blue) < 8;
  };
  const int inset = n.width / 8;
  // Unlike blackInBody, this scan crosses the camera gap too, so every pixel of the inset body,
  // the dot included, must differ from the background.
  for (int y = n.top; y < n.top + n.height - 3; ++y) {
    for (int x = n.left + inset; x < n.left + n.width - inset; ++x) {
      if (same(image.at(x, y), background)) return false;
    }
  }
  // The column two points left of the notch must show the background for the full height.
  for (int y = n.top; y < n.top + n.height; ++y) {
    if (!same(image.at(n.left - 2, y), background)) return false;
  }
  // The bottom-left corner pixel must show the background, as a rounded corner leaves it
  // uncovered.
  return same(image.at(n.left, n.top + n.height - 1), background);
}

// Blue must exceed red by more than 40 and green by more than 20. For example, (10, 20, 60)
// passes, while (30, 30, 60) fails on red.
bool isTinted(test::Pixel p) { return p.blue > p.red + 40 && p.blue > p.green + 20; }

std::optional<test::WindowInfo> menuBarWindow() {
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    // The first match in viewableWindowsOf's order is returned, so if several windows fit, that
    // order decides which one.
    if (window.top == 0 && window.width >= 1000) return window;
  }
  return std::nullopt;
}

namespace {

int rowsFromTopWhile(const test::ScreenImage& image, int x, const std::function<bool(test::Pixel)>& holds) {
  int rows = 0;
  while (rows < image.height() && holds(image.at(x, image.top() + rows))) ++rows;
  return rows;
}

}  // namespace

int drawnRowsAt(const test::ScreenImage& image, int x) {
  // The bottom row of the column is taken as the background, so the image must reach below
  // anything drawn. grabTop's 60 rows do this for notches up to 24 high.
  const test::Pixel background = image.at(x, image.top() + image.height() - 1);
  return rowsFromTopWhile(image, x, [&](test::Pixel p) {
    // Channels are compared exactly here, unlike notchShapeAt's tolerance, so any difference
    // counts as drawn.
    return p.red != background.red || p.green != background.green || p.blue != background.blue;
  });
}

// The count stops at the first non-black row, so at the camera column it ends above the dot.
int blackRowsAt(const test::ScreenImage& image, int x) { return rowsFromTopWhile(image, x, &test::isBlack); }

namespace {

// An open menu's X window, typed as one (the Help menu is of a dialog's size).
bool isOpenMenu(Display* display, unsigned long window) {
  const std::vector<long> types = macos::longProperty(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
  return std::ranges::any_of(types, [&](long type) {
    // The window counts as a menu when any atom in its type list matches either menu type.
    return static_cast<Atom>(type) == XInternAtom(display, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", False) ||
           static_cast<Atom>(type) == XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  });
}

}  // namespace

std::vector<test::WindowInfo> dialogsOnScreen() {
  std::vector<test::WindowInfo> dialogs;
  const test::DisplayPointer display = test::openTestDisplay();
  // X errors are ignored for this scope, because a listed window can be destroyed before its type
  // is read.
  const macos::IgnoringXErrors gone(display.get());
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    // The preferences window, which a double-click on the notch brings, is no dialog.
    if (window.width >= 300 && window.height >= 80 && !(window.left == 0 && window.top == 0) &&
        window.name != "Skelby Preferences" && !isOpenMenu(display.get(), window.id)) {
      // Windows at (0, 0) are left out as the menu bar, and those under 300 by 80 as too small for
      // a dialog.
      dialogs.push_back(window);
    }
  }
  return dialogs;
}

LaunchTest::LaunchTest() {
  // white_ is only constructed for cases that apply on this desktop.
  if (test::currentCaseApplies()) white_.emplace();
  // The temporary folder stays: services an earlier launch started may still use it.
  std::error_code ignored;
  std::vector<std::filesystem::path> left;
  // With an error_code, a missing folder gives an end iterator, and the loop does nothing.
  for (std::filesystem::directory_iterator entry(test::testRoot() / "app", ignored), end; entry != end;
       entry.increment(ignored)) {
    if (entry->path().filename() != "tmp") left.push_back(entry->path());
  }
  // Paths are collected first and removed afterwards, so deletions do not disturb the directory
  // iteration.
  for (const auto& path : left) std::filesystem::remove_all(path, ignored);
}

void LaunchTest::TearDown() {
  // Nothing is written for a passing case, or when no picture was ever kept.
  if (!HasFailure() || !lastImage_) return;
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // The file is named after the test case, so pictures from several failed cases do not overwrite
  // each other.
  const auto path = test::testRoot() / ("skelby-" + test + ".ppm");
  if (lastImage_->writePpm(path.c_str())) {
    std::printf("The screen as the test last saw it: %s (kept when SKELBY_KEEP_TEST_FILES is set)\n", path.c_str());
  }
}

std::unique_ptr<LaunchedSkelby> LaunchTest::start(const std::vector<Setting>& settings,
                                                  const Environment& environment, const std::string& layoutJson) {
  return std::make_unique<LaunchedSkelby>(build::appExecutable, test::testRoot() / "app", layoutJson, settings, true,
                                          environment);
}

std::unique_ptr<LaunchedSkelby> LaunchTest::startOnTheServersDisplays(const std::vector<Setting>& settings) {
  // An empty layout string leaves the X server's own displays in place.
  return std::make_unique<LaunchedSkelby>(build::appExecutable, test::testRoot() / "app", "", settings);
}

bool LaunchTest::notchAppears(const LaunchedSkelby& app, const Expected& n, test::ScreenImage& last,
                              std::chrono::seconds timeout) {
  return awaitTop(app, last, [&](const test::ScreenImage& image) { return notchDrawnAt(image, n); }, timeout);
}

bool LaunchTest::notchAppearsExactly(const LaunchedSkelby& app, const Expected& n, test::ScreenImage& last) {
  return awaitTop(app, last, [&](const test::ScreenImage& image) { return notchExactlyAt(image, n); });
}

bool LaunchTest::awaitTop(const LaunchedSkelby& app, test::ScreenImage& last,
                          const std::function<bool(const test::ScreenImage&)>& seen, std::chrono::seconds timeout) {
  return whileTheProgramWorks(
      app,
      [&] {
        // `last` is overwritten on each poll, so the caller sees the final picture whether the
        // wait succeeded or not.
        last = grabTop();
        keepForAPerson(last);
        return seen(last);
      },
      timeout);
}

std::unique_ptr<LaunchedSkelby> LaunchTest::startAndAwaitNotch(const std::vector<Setting>& settings,
                                                               const Expected& where) {
  auto app = start(settings);
  test::ScreenImage image = grabTop();
  // EXPECT rather than ASSERT, so the app is still returned and shut down by its owner; the
  // program's error output explains a failure.
  EXPECT_TRUE(notchAppears(*app, where, image)) << app->errorOutput();
  return app;
}

bool LaunchTest::screenShows(const std::function<bool(const test::ScreenImage&)>& seen,
                             const std::function<test::ScreenImage()>& grab) {
  // Unlike the waits that depend on the program, this one uses a fixed 20-second wall-clock limit.
  return test::pollUntil(
      [&] {
        const test::ScreenImage image = grab();
        keepForAPerson(image);
        return seen(image);
      },
      std::chrono::seconds(20));
}

bool LaunchTest::whileTheProgramWorks(const LaunchedSkelby& app, const std::function<bool()>& condition,
                                      std::chrono::seconds work) {
  // Processor time is measured from this baseline, so earlier start-up work does not use up the
  // budget.
  const double workedBefore = app.cpuSeconds();
  bool held = false;
  test::pollUntil(
      [&] {
        // Read first: a program that worked its time and then brought it
        // about still gets its last look.
        const bool worked = app.cpuSeconds() - workedBefore >= static_cast<double>(work.count());
        held = condition();
        // Polling stops when the condition holds, when the work budget is spent, or when the
        // program has exited; kProgramWaitCap still bounds a program that sits idle. `held` is
        // returned rather than pollUntil's result, so stopping for any other reason reports false.
        return held || worked || !app.running();
      },
      kProgramWaitCap);
  return held;
}

bool LaunchTest::menuBarShows(const LaunchedSkelby& app) {
  return whileTheProgramWorks(app, [] { return menuBarWindow().has_value(); });
}

bool LaunchTest::waitUntil(const std::function<bool()>& condition, std::chrono::seconds deadline) {
  return test::pollUntil(condition, deadline);
}

void LaunchTest::expectNotchExactlyAt(const test::ScreenImage& image, const Expected& n) {
  // Each edge gets its own expectation with a message, so a failure names the edge that is wrong,
  // which notchExactlyAt's single bool cannot.
  EXPECT_EQ(blackInBody(image, n), bodyArea(n)) << "the body is black";
  EXPECT_EQ(image.count(n.left - 1, n.top, 1, n.height + 2, &test::isBlack), 0) << "nothing left of the window";
  EXPECT_EQ(image.count(n.left + n.width, n.top, 1, n.height + 2, &test::isBlack), 0) << "nothing right of it";
  EXPECT_EQ(image.count(n.left, n.top + n.height, n.width, 2, &test::isBlack), 0) << "nothing below it";
  EXPECT_FALSE(test::isBlack(image.at(n.left, n.top + n.height - 1))) << "the bottom corners are rounded";
  EXPECT_TRUE(test::isBlack(image.at(n.left + n.width / 2, n.top + n.height - 1))) << "the bottom edge is the body's";
  EXPECT_FALSE(test::isBlack(image.at(n.left + n.width / 2, n.top + 3))) << "the camera dot is not black";
}

}  // namespace skelby::launch
