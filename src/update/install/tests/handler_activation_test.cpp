#include <gtest/gtest.h>  // before Xlib, whose None macro it would meet

#include "DesktopSession.h"
#include "RunLoopUntil.h"
#include "XWindows.h"
#include "macos/XQueries.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Process.h"
#include "update/install/HandlerActivation.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

using namespace std::chrono_literals;
using skelby::test::OtherProgramWindow;

namespace {

std::vector<long> listedClients() {
  const skelby::test::DisplayPointer display = skelby::test::openTestDisplay();
  return macos::longProperty(display.get(), DefaultRootWindow(display.get()), "_NET_CLIENT_LIST", XA_WINDOW);
}

// Under a window manager: whether this process's GNUstep has shown its
// windows and the window manager lists them all among its clients.
bool ownWindowsSettled() {
  if (!skelby::test::underWindowManager()) return true;
  const std::vector<skelby::test::WindowInfo> own =
      skelby::test::viewableWindowsOf(ns::ProcessInfo::current().processName());
  const std::vector<long> listed = listedClients();
  return !own.empty() && std::all_of(own.begin(), own.end(), [&](const skelby::test::WindowInfo& window) {
    return std::find(listed.begin(), listed.end(), static_cast<long>(window.id)) != listed.end();
  });
}

}  // namespace

// The application is made before a case notes the desktop's client windows,
// as the program has made it long before it hands a package over: GNUstep
// connects to X as the main loop first runs and, under a window manager,
// shows its application icon then, which a case that made the application in
// its wait would see come as a new window.
class handler_activation : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      objc::AutoreleasePool pool;
      ASSERT_TRUE(ns::Application::shared());
    }
    ASSERT_TRUE(skelby::test::runLoopUntil(ownWindowsSettled)) << "the application's own windows were not shown";
  }
};

// After a package is handed over, the window that the handler opens is asked
// to become the active one, away from the window that had the focus.
TEST_F(handler_activation, the_window_that_came_after_the_hand_off_is_made_active) {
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

// No window comes during the wait: it ends, and no window was made active,
// the focus staying on the window that had it.
TEST_F(handler_activation, ends_when_no_new_window_comes) {
  OtherProgramWindow before(100, 100, 300, 200, 0x336699);
  ASSERT_TRUE(before.awaitViewable());
  before.activate();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return before.focused(); }));
  const std::vector<long> clients = listedClients();
  update::HandlerActivation activation;
  bool done = false;
  activation.activateNewWindow(300ms, [&] { done = true; });
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return done; }));
  EXPECT_EQ(listedClients(), clients) << "a window came during the wait";
  EXPECT_TRUE(before.focused());
}
