// The full-screen item's toggle fills the window's display on every desktop:
// under a window manager, which keeps a window the program moves inside its
// frame and below its title bar, through the manager; and gives the window
// its place back.
#include "DesktopSession.h"
#include "RunLoopUntil.h"
#include "XWindows.h"
#include "kit/ManagedMenuItems.h"

#include "corvane/ApplicationObject.h"
#include "corvane/WindowObject.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <X11/Xatom.h>

#include "macos/NativeXWindow.h"
#include "macos/XQueries.h"

namespace {

// Where the window's X window lies on the root, as the X server has it.
struct OnRoot {
  int left = 0, top = 0, width = 0, height = 0;
  std::string text() const {
    return std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(width) + "x" +
           std::to_string(height);
  }
};

OnRoot onRoot(const crv::Window& window) {
  const macos::NativeXWindow x = macos::nativeXWindowOf(window.native());
  if (x.display == nullptr) return {};
  XWindowAttributes attributes{};
  XGetWindowAttributes(x.display, x.window, &attributes);
  int left = 0, top = 0;
  ::Window child = 0;
  XTranslateCoordinates(x.display, x.window, DefaultRootWindow(x.display), 0, 0, &left, &top, &child);
  return {left, top, attributes.width, attributes.height};
}

TEST(full_screen_on_desktop, a_document_window_fills_its_display_and_comes_back) {
  crv::Application application;
  application.start();
  crv::Window::Options options;
  options.title = "Notes";
  options.bounds = {200, 200, 500, 300};
  auto document = crv::makeWindow<crv::Window>(options);
  document->Show();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return document->Visible() && onRoot(*document).width == 500; },
                                         std::chrono::seconds(10)));
  // Shown as a user sees it: a window manager has taken it on.
  const macos::NativeXWindow shown = macos::nativeXWindowOf(document->native());
  const Atom wmState = XInternAtom(shown.display, "WM_STATE", False);
  ASSERT_TRUE(skelby::test::runLoopUntil([&] {
    return !skelby::test::underWindowManager() ||
           !macos::longProperty(shown.display, shown.window, wmState, wmState).empty();
  }));
  const OnRoot windowed = onRoot(*document);

  const ns::Window native(document->native());
  const base::DoubleRect display = ns::Screen(native.screen()).frame();  // bottom-left
  // Screen frames are bottom-left coordinates of the X root.
  const macos::NativeXWindow x = macos::nativeXWindowOf(document->native());
  XWindowAttributes root{};
  XGetWindowAttributes(x.display, DefaultRootWindow(x.display), &root);
  const double rootHeight = root.height;
  const OnRoot whole{static_cast<int>(display.x()), static_cast<int>(rootHeight - display.maxY()),
                     static_cast<int>(display.width()), static_cast<int>(display.height())};

  // Without a window manager GNUstep keeps a titled window below the menu
  // bar's part of the display; a window manager shows it whole.
  const double menuBarPart =
      skelby::test::underWindowManager() ? 0 : display.maxY() - ns::Screen(native.screen()).visibleFrame().maxY();
  const auto fillsTheDisplay = [&] {
    const OnRoot now = onRoot(*document);
    return now.left == whole.left && now.width == whole.width && now.top + now.height == whole.top + whole.height &&
           now.top <= whole.top + menuBarPart;
  };

  // A busy window manager moves the window first and sizes it later: its
  // state says when it took the request, the window's place when it is done.
  const Atom netState = XInternAtom(x.display, "_NET_WM_STATE", False);
  const auto fullScreenState = static_cast<long>(XInternAtom(x.display, "_NET_WM_STATE_FULLSCREEN", False));
  const auto stateSaysFullScreen = [&] {
    return std::ranges::count(macos::longProperty(x.display, x.window, netState, XA_ATOM), fullScreenState) > 0;
  };
  Pelkit::toggleFullScreen(*document);
  EXPECT_TRUE(skelby::test::runLoopUntil(
      [&] { return !skelby::test::underWindowManager() || stateSaysFullScreen(); }, std::chrono::seconds(20)))
      << "the window manager never took the full-screen state";
  EXPECT_TRUE(skelby::test::runLoopUntil(fillsTheDisplay, std::chrono::seconds(20)))
      << "the display " << whole.text() << ", the window at " << onRoot(*document).text();
  EXPECT_TRUE(Pelkit::isFullScreen(*document));

  // Back: a window manager first drops the state, then gives the window its
  // place in a configure of its own; a busy one does that late. Every
  // configure the window sees is read, as the last one is what stays.
  const skelby::test::DisplayPointer watcher = skelby::test::openTestDisplay();
  XSelectInput(watcher.get(), x.window, StructureNotifyMask);
  XSync(watcher.get(), False);
  Pelkit::toggleFullScreen(*document);
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return !stateSaysFullScreen(); }, std::chrono::seconds(20)))
      << "the window manager never dropped the full-screen state";
  OnRoot configured = onRoot(*document);
  EXPECT_TRUE(skelby::test::runLoopUntil(
      [&] {
        while (XPending(watcher.get()) > 0) {
          XEvent event{};
          XNextEvent(watcher.get(), &event);
          if (event.type != ConfigureNotify) continue;
          configured.width = event.xconfigure.width;
          configured.height = event.xconfigure.height;
        }
        const OnRoot now = onRoot(*document);
        return now.width == windowed.width && now.height == windowed.height;
      },
      std::chrono::seconds(20)))
      << "back at " << windowed.text() << ", the window at " << onRoot(*document).text() << ", last configured at "
      << configured.text();
  EXPECT_FALSE(Pelkit::isFullScreen(*document));
  document->Close();
}

}  // namespace
