// A window hears NSWindowDidChangeScreenNotification once each time it lands
// on another display, whether the program moves it or the X server does (as
// a window manager does for a drag), and never for a move within a display.
#include "DisplayLayoutFixture.h"
#include "NotificationCounter.h"
#include "RunLoopUntil.h"
#include "macos/Displays.h"
#include "macos/NativeXWindow.h"
#include "objc/ns/Application.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"
#include "objc/Ref.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace macos {
namespace {

using namespace std::chrono_literals;

// The program moves a window through setFrame, while the X server route moves it with XMoveWindow
// over the fixture's own connection.
enum class Mover { program, xServer };

struct Move {
  int left, top;  // top-left root coordinates of the window's frame
};

// Here notices is the expected number of screen-change notifications, and endScreen is an index
// into the screen list.
struct Case {
  const char* name;
  Mover mover;
  Move start;
  std::vector<Move> moves;
  int notices;
  objc::NSUInteger endScreen;
};

// The fixture opens a second X connection of its own, apart from the windows' own, and TearDown
// closes it only if it was opened.
class window_screen_change_base : public skelby::test::DisplayLayoutTest {
 protected:
  void SetUp() override {
    ns::Application::shared();
    DisplayLayoutTest::SetUp();
    x_ = XOpenDisplay(nullptr);
    ASSERT_NE(x_, nullptr);
    // The root height is needed to flip top-down positions into native coordinates.
    rootHeight_ = DisplayHeight(x_, DefaultScreen(x_));
  }
  void TearDown() override {
    if (x_ != nullptr) XCloseDisplay(x_);
  }

  base::DoubleRect nativeFrame(const Move& m) const {
    // With a root height of 1440 and a top of 100, the native y is 1440 - 100 - 60 = 1280.
    return base::DoubleRect(m.left, rootHeight_ - m.top - kSize, kSize, kSize);
  }

  objc::Ref openWindow(const Move& at) {
    objc::Ref window = ns::Window::make(nativeFrame(at), ns::WindowStyleMaskBorderless);
    ns::Window(window.get()).orderFront();
    skelby::test::runLoopFor(200ms);
    return window;
  }

  // XSync makes sure the server has made the move before the run loop runs. Either way, the 150 ms
  // that follow give the window time to notice the new position.
  void move(ns::Window window, Mover mover, const Move& to) {
    if (mover == Mover::program) {
      window.setFrame(nativeFrame(to), /*display=*/true);
    } else {
      const NativeXWindow native = nativeXWindowOf(window.get());
      // A failed assertion here ends only this helper, not the test.
      ASSERT_NE(native.window, 0u);
      XMoveWindow(x_, native.window, to.left, to.top);
      XSync(x_, False);
    }
    skelby::test::runLoopFor(150ms);
  }

  // The window ended on the display of that index, and is closed.
  static void expectOnDisplayThenClose(ns::Window window, objc::NSUInteger display) {
    EXPECT_EQ(window.screen(), ns::Screen::screens().objectAt(display));
    window.close();
  }

  static constexpr int kSize = 60;
  ::Display* x_ = nullptr;
  int rootHeight_ = 0;
  objc::AutoreleasePool pool_;
};

class window_screen_change : public window_screen_change_base, public ::testing::WithParamInterface<Case> {};

TEST_P(window_screen_change, notices_follow_display_crossings_only) {
  const Case& c = GetParam();
  const objc::Ref owner = openWindow(c.start);
  const ns::Window window(owner.get());
  // The counter is created after the window is open, so the opening is not counted, and it counts
  // only this window's notices.
  skelby::test::NotificationCounter notices("NSWindowDidChangeScreenNotification", window.get());
  for (const Move& m : c.moves) move(window, c.mover, m);
  EXPECT_EQ(notices.count(), c.notices);
  expectOnDisplayThenClose(window, c.endScreen);
}

// Display 1 is 1920 points wide at the left; display 2 lies to its right.
INSTANTIATE_TEST_SUITE_P(
    cases, window_screen_change,
    ::testing::Values(Case{"program_within_first", Mover::program, {100, 100}, {{300, 200}, {600, 400}}, 0, 0},
                      Case{"program_within_second", Mover::program, {2100, 100}, {{2300, 200}, {2600, 400}}, 0, 1},
                      Case{"program_across_then_within", Mover::program, {100, 100}, {{2200, 200}, {2600, 300}}, 1, 1},
                      Case{"program_there_and_back", Mover::program, {100, 100}, {{2200, 200}, {400, 200}}, 2, 0},
                      Case{"x_within_first", Mover::xServer, {100, 100}, {{300, 200}, {600, 400}}, 0, 0},
                      Case{"x_within_second", Mover::xServer, {2100, 100}, {{2300, 200}, {2600, 400}}, 0, 1},
                      Case{"x_across_then_within", Mover::xServer, {100, 100}, {{2200, 200}, {2600, 300}}, 1, 1},
                      Case{"x_there_and_back", Mover::xServer, {100, 100}, {{2200, 200}, {400, 200}}, 2, 0}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The first display grows by 80 points, which pushes the second to the right.
constexpr const char* kWiderFirstDisplay = R"({"displays": [
  {"frame": {"left": 0, "top": 0, "width": 2000, "height": 1200}, "physicalSize": {"width": 600, "height": 375},
   "menuBarHeight": 24},
  {"frame": {"left": 2000, "top": 0, "width": 2560, "height": 1440}, "physicalSize": {"width": 597, "height": 336}}
]})";
// This layout keeps only the first display, so a window on the second display has nowhere to stay.
constexpr const char* kFirstDisplayOnly = R"({"displays": [
  {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "physicalSize": {"width": 600, "height": 375},
   "menuBarHeight": 24}
]})";

// Here start and end are top-left root positions before and after the layout changes.
struct LayoutCase {
  const char* name;
  const char* layout;
  Move start, end;
  int notices;
  objc::NSUInteger endScreen;
};

class window_follows_display : public window_screen_change_base,
                               public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(window_follows_display, windows_keep_their_place_on_their_display_when_the_layout_changes) {
  const LayoutCase& c = GetParam();
  const objc::Ref owner = openWindow(c.start);
  const ns::Window window(owner.get());
  skelby::test::NotificationCounter notices("NSWindowDidChangeScreenNotification", window.get());
  skelby::test::writeDisplayLayout(c.layout);
  // The new layout is written first and then taken up by refreshDisplays. If that fails, the rest
  // of the test would check the old layout.
  ASSERT_TRUE(refreshDisplays());
  skelby::test::runLoopFor(200ms);
  EXPECT_EQ(window.frame(), nativeFrame(c.end));
  EXPECT_EQ(notices.count(), c.notices);
  expectOnDisplayThenClose(window, c.endScreen);
}

// When the second display shifts from 1920 to 2000, a window 280 points into it goes from 2200 to
// 2280 with no notice. When the second display disappears, the window lands 280 points into the
// first display and hears one notice.
INSTANTIATE_TEST_SUITE_P(
    cases, window_follows_display,
    ::testing::Values(LayoutCase{"on_the_first", kWiderFirstDisplay, {300, 200}, {300, 200}, 0, 0},
                      LayoutCase{"on_the_second", kWiderFirstDisplay, {2200, 200}, {2280, 200}, 0, 1},
                      LayoutCase{"on_a_display_that_goes", kFirstDisplayOnly, {2200, 200}, {280, 200}, 1, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace macos
