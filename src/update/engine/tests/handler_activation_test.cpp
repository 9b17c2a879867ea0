#include "DesktopSession.h"
#include "RunLoopUntil.h"
#include "XWindows.h"
#include "update/engine/HandlerActivation.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using skelby::test::OtherProgramWindow;

// After a package is handed over, the window that the handler opens is asked
// to become the active one, away from the window that had the focus.
TEST(handler_activation, the_window_that_came_after_the_hand_off_is_made_active) {
  OtherProgramWindow before(100, 100, 300, 200, 0x336699);
  ASSERT_TRUE(before.awaitViewable());
  update::HandlerActivation activation;
  OtherProgramWindow handler(500, 100, 300, 200, 0x993366);
  ASSERT_TRUE(handler.awaitViewable());
  before.activate();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return before.focused(); }));

  bool done = false;
  activation.activateNewWindow(3s, [&] { done = true; });
  if (!skelby::test::underWindowManager()) {
    // Nothing to ask without a window manager: done at once, the focus stays.
    EXPECT_TRUE(done);
    EXPECT_TRUE(before.focused());
    return;
  }
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return done; }));
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return handler.focused(); }));
}

TEST(handler_activation, ends_when_no_new_window_comes) {
  OtherProgramWindow before(100, 100, 300, 200, 0x336699);
  ASSERT_TRUE(before.awaitViewable());
  update::HandlerActivation activation;
  bool done = false;
  activation.activateNewWindow(300ms, [&] { done = true; });
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return done; }));
}
