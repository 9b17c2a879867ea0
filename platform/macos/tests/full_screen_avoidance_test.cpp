// A window given a collection behaviour without full-screen auxiliary leaves
// the screen while another program's full-screen window overlaps it, and
// comes back when that window leaves full screen.
// GoogleTest first: Xlib defines Bool and None as macros.
#include <gtest/gtest.h>

#include "RunLoopUntil.h"
#include "XWindows.h"
#include "macos/Displays.h"
#include "macos/NativeXWindow.h"
#include "macos/WindowCollectionBehavior.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <vector>

namespace macos {
namespace {

using namespace std::chrono_literals;

// Shortened name for the stationary flag that several behaviours here combine.
constexpr unsigned long kStationary = ns::WindowCollectionBehaviorStationary;

// A borderless 200 by 40 window at (100, 100); given tells whether setCollectionBehavior is called
// at all, so a window never given a behaviour differs from one given 0.
objc::Ref shownWindow(unsigned long behaviour, bool given) {
  objc::Ref window = ns::Window::make(base::DoubleRect(100, 100, 200, 40), ns::WindowStyleMaskBorderless);
  if (given) ns::Window(window.get()).setCollectionBehavior(behaviour);
  ns::Window(window.get()).orderFront();
  return window;
}

// Asks the X server directly whether the window's native counterpart is viewable; a window with no
// X display counts as unmapped.
bool mapped(id window) {
  const NativeXWindow target = nativeXWindowOf(window);
  if (target.display == nullptr) return false;
  // Flushes and waits for pending requests, so the map state read next reflects every change
  // already sent.
  XSync(target.display, False);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(target.display, target.window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// Another program's window on the X server, black, which marks itself full
// screen as a window manager marks the window it made full screen.
class OtherProgramsWindow : public skelby::test::OtherProgramWindow {
 public:
  OtherProgramsWindow(int x, int y, int width, int height) : OtherProgramWindow(x, y, width, height, 0x000000) {}
  void setFullScreen(bool fullScreen) {
    // An empty state list takes the window out of full screen again.
    setStates(fullScreen ? std::vector<std::string>{"_NET_WM_STATE_FULLSCREEN"} : std::vector<std::string>{});
  }
};

class full_screen_avoidance : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared application exists and the display services are installed before any case makes a
    // window.
    ns::Application::shared();
    installDisplayServices();
  }
  // Lives as long as each case's fixture, so objects autoreleased during the case are released
  // once it ends.
  objc::AutoreleasePool pool_;
};

TEST_F(full_screen_avoidance, only_windows_not_auxiliary_leave_the_screen_while_a_full_screen_window_overlaps) {
  objc::Ref keptOut = shownWindow(ns::WindowCollectionBehaviorCanJoinAllSpaces | kStationary, true);
  objc::Ref auxiliary = shownWindow(ns::WindowCollectionBehaviorCanJoinAllSpaces | kStationary | ns::WindowCollectionBehaviorFullScreenAuxiliary, true);
  objc::Ref neverGiven = shownWindow(0, false);
  objc::Ref givenNothing = shownWindow(0, true);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return mapped(keptOut.get()) && mapped(givenNothing.get()); }));

  // Large enough to cover all four test windows at (100, 100).
  OtherProgramsWindow other(0, 0, 5760, 1600);
  // Lowered beneath the test windows, which still leave the screen, so the overlap decides it and
  // not the stacking order.
  other.lower();
  other.setFullScreen(true);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return !mapped(keptOut.get()); })) << "kept out of full screen";
  // A behaviour of 0 that was set explicitly lacks full-screen auxiliary too, so that window
  // leaves as well.
  EXPECT_FALSE(mapped(givenNothing.get())) << "0 asks for no full-screen auxiliary either";
  EXPECT_TRUE(mapped(auxiliary.get()));
  EXPECT_TRUE(mapped(neverGiven.get())) << "a window never given a behaviour is left alone";
  // Leaving the screen only unmaps the X window; the program's own visible flag stays set.
  EXPECT_TRUE(ns::Window(keptOut.get()).isVisible()) << "the program still counts it as shown";

  other.setFullScreen(false);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return mapped(keptOut.get()) && mapped(givenNothing.get()); }))
      << "back when the other window leaves full screen";
}

TEST_F(full_screen_avoidance, a_full_screen_window_elsewhere_or_a_window_ordered_out_change_nothing) {
  objc::Ref keptOut = shownWindow(kStationary, true);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return mapped(keptOut.get()); }));
  {
    // Starts at x 3000, far to the right of the test window, and is destroyed at the end of the
    // block.
    OtherProgramsWindow elsewhere(3000, 0, 1000, 800);
    elsewhere.setFullScreen(true);
    skelby::test::runLoopFor(300ms);
    EXPECT_TRUE(mapped(keptOut.get())) << "a full-screen window on another part of the root";
  }
  OtherProgramsWindow over(0, 0, 5760, 1600);
  over.setFullScreen(true);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return !mapped(keptOut.get()); }));
  // Ordered out while already hidden by the full-screen window.
  ns::Window(keptOut.get()).orderOut();
  over.setFullScreen(false);
  skelby::test::runLoopFor(300ms);
  // The program's order-out wins over the end of full screen, so nothing brings the window back.
  EXPECT_FALSE(mapped(keptOut.get())) << "ordered out meanwhile: it stays off";
  ns::Window(keptOut.get()).orderFront();
  // Ordering it front again maps it normally.
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return mapped(keptOut.get()); }));
}

}  // namespace
}  // namespace macos
