#pragma once
// The launched program's notch as the screen shows it, for the end-to-end
// tests: where it should be, whether its pixels are there, and a fixture that
// launches the program on the two-display layout and keeps the last screen
// picture of a failed test for a person to look at.

#include "DisplayLayoutFixture.h"
#include "LaunchedSkelby.h"
#include "ScreenGrab.h"
#include "XWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skelby::launch {

// The notch window's rectangle on the screen.
struct Expected {
  int left, top, width, height;
};

// Display 1: 600 mm and 1920 points wide (3.2 points per mm), menu bar 24.
// Display 2 at x 1920: 597 mm and 2560 points wide, 336 mm and 1440 points high.
inline constexpr Expected kOnMain{901, 0, 117, 16};
inline constexpr Expected kOnSecond{3121, 0, 158, 21};
inline constexpr Expected kLockedToMenuBar{901, 0, 117, 24};

// The screen strip along the top of both displays.
test::ScreenImage grabTop();
// The screen around an expected notch, with a margin of 4 points.
test::ScreenImage grabAround(const Expected& n);

// Black pixels of the notch's body: the window's rectangle less its top
// corners (the shoulders) and the camera dot in the middle; and how many
// there are when the whole body is black.
int blackInBody(const test::ScreenImage& image, const Expected& n);
int bodyArea(const Expected& n);
// The whole body is drawn, and nothing black lies just left or right of it
// (a notch still sliding into place is not there yet).
bool notchDrawnAt(const test::ScreenImage& image, const Expected& n);

// Every edge of the notch drawn at `n`, as LaunchTest::expectNotchExactlyAt
// asserts them: a smaller notch (one that has not grown into `n` yet) is not
// there either.
bool notchExactlyAt(const test::ScreenImage& image, const Expected& n);

// The notch's shape at `n` in any colour but the background's (the root
// the test painted white, or the compositor's own background): its body
// drawn, the background just left of it and below its rounded corner.
bool notchShapeAt(const test::ScreenImage& image, const Expected& n);
// The accent colour at 60 % transparency over the black notch: a dark blue.
bool isTinted(test::Pixel p);

// The program's menu bar window: the one along the top edge at least 1000
// points wide; none while none is shown.
std::optional<test::WindowInfo> menuBarWindow();
// How many rows down from the top of `image` at column `x` differ from the
// background, which its last row there shows: the height drawn there.
int drawnRowsAt(const test::ScreenImage& image, int x);
// How many rows down from the top at column `x` are black: the notch's
// height where its body is.
int blackRowsAt(const test::ScreenImage& image, int x);
// The program's dialogs: its windows of a dialog's size that are neither the
// menu bar (at the screen's top left), a menu nor the preferences window.
std::vector<test::WindowInfo> dialogsOnScreen();

class LaunchTest : public ::testing::Test {
 protected:
  // Each case launches the program as a new user would: what an earlier case
  // of the same test process left in the program's home (its settings, data
  // and caches) is gone.
  LaunchTest();
  // Only for a case that applies on this desktop: the others start no X server.
  std::optional<WhiteRootWindow> white_;

  // Keeps the screen picture for a person, written when the test failed.
  void keepForAPerson(const test::ScreenImage& image) { lastImage_ = image; }
  void TearDown() override;

  // On the two-display layout unless given another.
  std::unique_ptr<LaunchedSkelby> start(const std::vector<Setting>& settings, const Environment& environment = {},
                                        const std::string& layoutJson = test::kTwoDisplayLayout);
  // The same on the X server's own displays, without a layout file.
  std::unique_ptr<LaunchedSkelby> startOnTheServersDisplays(const std::vector<Setting>& settings);

  // Waits until the notch is drawn at `n` (after its slide-in), while the
  // program works at most `timeout` (whileTheProgramWorks); `last` is the last
  // screen picture taken.
  bool notchAppears(const LaunchedSkelby& app, const Expected& n, test::ScreenImage& last,
                    std::chrono::seconds timeout = std::chrono::seconds(20));
  // The same, until every edge is there (notchExactlyAt).
  bool notchAppearsExactly(const LaunchedSkelby& app, const Expected& n, test::ScreenImage& last);
  // Asserts every edge of the notch drawn at `n`.
  void expectNotchExactlyAt(const test::ScreenImage& image, const Expected& n);
  // Starts the program and waits until its notch is drawn at `where`.
  std::unique_ptr<LaunchedSkelby> startAndAwaitNotch(const std::vector<Setting>& settings = {},
                                                     const Expected& where = kOnMain);

  // Grabs the screen until `seen` holds for the picture; false after the
  // deadline. The last picture is kept for a person.
  bool screenShows(const std::function<bool(const test::ScreenImage&)>& seen,
                   const std::function<test::ScreenImage()>& grab = &grabTop);
  // Waits until `condition` holds while the program does what brings it
  // about: false once the program has ended or has worked `work` of
  // processor time in the wait without it, or after kProgramWaitCap. A busy
  // machine gives the program less of each second, and a wall-clock deadline
  // failed launches that had done all they should, only late.
  static bool whileTheProgramWorks(const LaunchedSkelby& app, const std::function<bool()>& condition,
                                   std::chrono::seconds work = std::chrono::seconds(20));
  // How long a program that works no time (it waits on something) is waited for.
  static constexpr std::chrono::seconds kProgramWaitCap{90};
  // Waits until the program's menu bar shows, while it works
  // (whileTheProgramWorks): right after a launch, on a busy machine, it came
  // later than any fixed wait.
  static bool menuBarShows(const LaunchedSkelby& app);
  // Waits until `condition` holds; false after `deadline`.
  static bool waitUntil(const std::function<bool()>& condition,
                        std::chrono::seconds deadline = std::chrono::seconds(20));

 private:
  // Grabs the screen's top into `last` until `seen` holds for it, while the
  // program runs and works at most `timeout`.
  bool awaitTop(const LaunchedSkelby& app, test::ScreenImage& last,
                const std::function<bool(const test::ScreenImage&)>& seen,
                std::chrono::seconds timeout = std::chrono::seconds(20));

  std::optional<test::ScreenImage> lastImage_;
};

}  // namespace skelby::launch
