// A window hears NSWindowDidChangeScreenNotification once each time it lands
// on another display, whether the program moves it or the X server does (as
// a window manager does for a drag), and never for a move within a display.
#include "DisplayLayoutFixture.h"
#include "NotificationCounter.h"
#include "RunLoop.h"
#include "macos/Displays.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace macos {
namespace {

using namespace std::chrono_literals;
using objc::send;

constexpr unsigned long kBorderless = 0, kBuffered = 2;

enum class Mover { program, xServer };

struct Move {
  int left, top;  // top-left root coordinates of the window's frame
};

struct Case {
  const char* name;
  Mover mover;
  Move start;
  std::vector<Move> moves;
  int notices;
  unsigned long endScreen;
};

class window_screen_change_base : public skelby::test::DisplayLayoutTest {
 protected:
  void SetUp() override {
    send(objc::classObject("NSApplication"), "sharedApplication");
    DisplayLayoutTest::SetUp();
    x_ = XOpenDisplay(nullptr);
    ASSERT_NE(x_, nullptr);
    rootHeight_ = DisplayHeight(x_, DefaultScreen(x_));
  }
  void TearDown() override {
    if (x_ != nullptr) XCloseDisplay(x_);
  }

  objc::NSRect nativeFrame(const Move& m) const { return objc::makeRect(m.left, rootHeight_ - m.top - kSize, kSize, kSize); }

  objc::Ref openWindow(const Move& at) {
    objc::Ref window = objc::Ref::adopt(send<id, objc::NSRect, unsigned long, unsigned long, BOOL>(
        send(objc::classObject("NSWindow"), "alloc"), "initWithContentRect:styleMask:backing:defer:", nativeFrame(at),
        kBorderless, kBuffered, NO));
    send<void, BOOL>(window.get(), "setReleasedWhenClosed:", NO);
    send<void, id>(window.get(), "orderFront:", nil);
    skelby::test::runLoopFor(200ms);
    return window;
  }

  void move(id window, Mover mover, const Move& to) {
    if (mover == Mover::program) {
      send<void, objc::NSRect, BOOL>(window, "setFrame:display:", nativeFrame(to), YES);
    } else {
      const auto xWindow = reinterpret_cast<std::uintptr_t>(send<void*>(window, "windowRef"));
      ASSERT_NE(xWindow, 0u);
      XMoveWindow(x_, static_cast<::Window>(xWindow), to.left, to.top);
      XSync(x_, False);
    }
    skelby::test::runLoopFor(150ms);
  }

  static constexpr int kSize = 60;
  ::Display* x_ = nullptr;
  int rootHeight_ = 0;
  objc::AutoreleasePool pool_;
};

class window_screen_change : public window_screen_change_base, public ::testing::WithParamInterface<Case> {};

TEST_P(window_screen_change, notices_follow_display_crossings_only) {
  const Case& c = GetParam();
  objc::Ref window = openWindow(c.start);
  skelby::test::NotificationCounter notices("NSWindowDidChangeScreenNotification", window.get());
  for (const Move& m : c.moves) move(window.get(), c.mover, m);
  EXPECT_EQ(notices.count(), c.notices);
  id screens = send(objc::classObject("NSScreen"), "screens");
  id endScreen = send<id, unsigned long>(screens, "objectAtIndex:", c.endScreen);
  EXPECT_EQ(send(window.get(), "screen"), endScreen);
  send<void>(window.get(), "close");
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
constexpr const char* kFirstDisplayOnly = R"({"displays": [
  {"frame": {"left": 0, "top": 0, "width": 1920, "height": 1200}, "physicalSize": {"width": 600, "height": 375},
   "menuBarHeight": 24}
]})";

struct LayoutCase {
  const char* name;
  const char* layout;
  Move start, end;
  int notices;
  unsigned long endScreen;
};

class window_follows_display : public window_screen_change_base,
                               public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(window_follows_display, windows_keep_their_place_on_their_display_when_the_layout_changes) {
  const LayoutCase& c = GetParam();
  objc::Ref window = openWindow(c.start);
  skelby::test::NotificationCounter notices("NSWindowDidChangeScreenNotification", window.get());
  skelby::test::writeDisplayLayout(c.layout);
  ASSERT_TRUE(refreshDisplays());
  skelby::test::runLoopFor(200ms);
  EXPECT_EQ(send<objc::NSRect>(window.get(), "frame"), nativeFrame(c.end));
  EXPECT_EQ(notices.count(), c.notices);
  id screens = send(objc::classObject("NSScreen"), "screens");
  id endScreen = send<id, unsigned long>(screens, "objectAtIndex:", c.endScreen);
  EXPECT_EQ(send(window.get(), "screen"), endScreen);
  send<void>(window.get(), "close");
}

INSTANTIATE_TEST_SUITE_P(
    cases, window_follows_display,
    ::testing::Values(LayoutCase{"on_the_first", kWiderFirstDisplay, {300, 200}, {300, 200}, 0, 0},
                      LayoutCase{"on_the_second", kWiderFirstDisplay, {2200, 200}, {2280, 200}, 0, 1},
                      LayoutCase{"on_a_display_that_goes", kFirstDisplayOnly, {2200, 200}, {280, 200}, 1, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace macos
