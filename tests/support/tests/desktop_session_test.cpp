// Each desktop a test can run on is what it says: the window manager and the
// compositor have taken over the screen before the first test runs.
#include "CaseDesktops.h"
#include "DesktopSession.h"
#include "FileContents.h"
#include "IsolatedSettings.h"
#include "XWindows.h"

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "macos/XQueries.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace skelby::test;

namespace {

using DisplayPointer = std::unique_ptr<Display, int (*)(Display*)>;

bool compositorOwnsScreen(Display* display) {
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

// What the desktop's programs said, for a failure's message.
std::string desktopLogs() {
  std::string text;
  for (const char* name : {"openbox.log", "picom.log", "fluxbox.log"}) {
    if (const std::string log = contentOf(testRoot() / "desktop" / name); !log.empty()) {
      text += std::string(name) + ": " + log + "\n";
    }
  }
  return text;
}

}  // namespace

TEST(desktop_session, the_screen_runs_the_desktop_the_test_asked_for) {
  const DisplayPointer display(XOpenDisplay(nullptr), &XCloseDisplay);
  ASSERT_TRUE(display);
  EXPECT_EQ(macos::ewmhWindowManagerRuns(display.get()), underWindowManager())
      << desktopName(currentDesktop()) << "\n" << desktopLogs();
  EXPECT_EQ(compositorOwnsScreen(display.get()), underCompositor())
      << desktopName(currentDesktop()) << "\n" << desktopLogs();
}

// Run as the first case of its process (as CTest runs each case): the window
// manager announces itself before it has finished starting, and a window
// mapped in between was never managed and stayed unmapped.
TEST(desktop_session, a_window_mapped_as_soon_as_the_first_case_starts_is_shown) {
  OtherProgramWindow window(100, 100, 200, 100, 0x336699);
  EXPECT_TRUE(window.awaitViewable()) << desktopName(currentDesktop()) << "\n" << desktopLogs();
}

// openbox shows a new window a moment before it lists it among its clients:
// a test that notes the listed windows once its window is shown (as the
// package hand-off's activation does) must find that window there. Window
// after window, as the moment is short.
SKELBY_CASE_DESKTOPS(desktop_session, a_shown_window_is_listed_among_the_window_managers_clients, kUnderAWindowManager,
                     "only a window manager lists its clients");
TEST(desktop_session, a_shown_window_is_listed_among_the_window_managers_clients) {
  const DisplayPointer display(XOpenDisplay(nullptr), &XCloseDisplay);
  ASSERT_TRUE(display);
  int unlisted = 0;
  for (int i = 0; i < 20; ++i) {
    OtherProgramWindow window(100, 100, 200, 100, 0x336699);
    ASSERT_TRUE(window.awaitViewable());
    if (!listedAsClient(display.get(), window.id())) ++unlisted;
  }
  EXPECT_EQ(unlisted, 0) << "of 20 windows shown";
}

// fluxbox names itself, so a test can tell it from openbox.
SKELBY_CASE_DESKTOPS(desktop_session, fluxbox_is_the_window_manager_of_its_desktop, kUnderAWindowManager,
                     "only a window manager names itself");
TEST(desktop_session, fluxbox_is_the_window_manager_of_its_desktop) {
  const DisplayPointer display(XOpenDisplay(nullptr), &XCloseDisplay);
  ASSERT_TRUE(display);
  EXPECT_EQ(windowManagerName(display.get()), currentDesktop() == Desktop::Fluxbox ? "Fluxbox" : "Openbox");
}

TEST(desktop_session, desktop_names_read_back_and_unknown_names_are_refused) {
  for (const Desktop desktop : {Desktop::Bare, Desktop::WindowManager, Desktop::Compositor, Desktop::Fluxbox}) {
    EXPECT_EQ(desktopNamed(desktopName(desktop)), desktop);
  }
  EXPECT_EQ(desktopNamed(""), Desktop::Bare);
  EXPECT_EQ(desktopNamed("kwin"), std::nullopt);
}

// A manager that was killed leaves its check window's id on the root: the
// window has gone, and asking it whether it names itself is an X error that
// would end the asking program. None runs then.
SKELBY_CASE_DESKTOPS(desktop_session, a_check_window_left_by_a_manager_that_has_gone_means_none_runs, kOnTheBareServer,
                     "the root's check window is the running manager's");
TEST(desktop_session, a_check_window_left_by_a_manager_that_has_gone_means_none_runs) {
  const DisplayPointer display(XOpenDisplay(nullptr), &XCloseDisplay);
  ASSERT_TRUE(display);
  Display* x = display.get();
  const Window root = DefaultRootWindow(x);
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  const Window gone = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
  XChangeProperty(x, gone, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&gone), 1);
  XChangeProperty(x, root, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&gone), 1);
  EXPECT_TRUE(macos::ewmhWindowManagerRuns(x)) << "while the check window names itself";
  XDestroyWindow(x, gone);
  XSync(x, False);
  EXPECT_FALSE(macos::ewmhWindowManagerRuns(x));
  XDeleteProperty(x, root, check);
  XSync(x, False);
}
