// Activation that follows the X keyboard focus: after a request for the focus
// that the X server ignored, a click that asks the application to come
// forward still gives its window the focus, while a click older than another
// program's taking of the focus does not take it back.
#include <gtest/gtest.h>  // before Xlib, whose None macro it would meet

#include "macos/ApplicationActivation.h"
#include "macos/NativeXWindow.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"
#include "RunLoopUntil.h"
#include "TimedClicks.h"
#include "XWindows.h"

#include <X11/Xlib.h>

namespace macos {
namespace {

using skelby::test::inputFocus;
using skelby::test::runLoopUntil;
using skelby::test::sendClick;
using skelby::test::serverTime;

constexpr const char* kMode = "NSDefaultRunLoopMode";

TEST(application_activation, a_click_brings_the_window_forward_after_a_request_for_the_focus_the_server_ignored) {
  objc::AutoreleasePool pool;
  installApplicationActivation();
  const ns::Application app = ns::Application::shared();
  app.finishLaunching();
  const skelby::test::DisplayPointer display = skelby::test::openTestDisplay();
  ::Display* x = display.get();
  skelby::test::OtherProgramWindow other(400, 100, 200, 150, 0x3080FF);
  ASSERT_TRUE(other.awaitViewable());

  const objc::Ref made = ns::Window::make({{100, 300}, {200, 150}}, ns::WindowStyleMaskTitled);
  const ns::Window ours(made.get());
  ours.makeKeyAndOrderFront();
  app.activateIgnoringOtherApps(true);
  ASSERT_TRUE(runLoopUntil([&] { return nativeXWindowOf(made.get()).window != 0; }));
  const Window window = nativeXWindowOf(made.get()).window;
  ASSERT_TRUE(runLoopUntil([&] { return inputFocus(x) == window; })) << "the application starts in front";

  // Another program takes the focus: the application is left.
  other.activate();
  ASSERT_TRUE(runLoopUntil([&] { return !app.isActive(); }));

  // A click made before the other program took the focus again, read only
  // afterwards: GNUstep asks for the focus with the click's time, and the
  // server ignores that request without an answer.
  const Time beforeTheChange = serverTime(x, other.id()) - 1;
  other.activate();
  sendClick(x, window, beforeTheChange);
  ASSERT_TRUE(runLoopUntil([&] { return app.isActive(); })) << "the click was handled";
  // The activation's own requests reached the server before it returned.
  EXPECT_TRUE(other.focused()) << "a click older than the other program's taking of the focus takes it back";

  // A click of now on the window, and the application asks to come forward
  // while it handles it, as the notch's double-click does.
  sendClick(x, window, serverTime(x, other.id()));
  bool clicked = false;
  ASSERT_TRUE(runLoopUntil([&] {
    for (id event = app.nextEvent(nil, kMode, true); event != nil; event = app.nextEvent(nil, kMode, true)) {
      if (ns::Event(event).type() == ns::EventTypeLeftMouseDown) {
        app.activateIgnoringOtherApps(true);
        clicked = true;
        return true;
      }
      app.sendEvent(event);
    }
    return false;
  }));
  ASSERT_TRUE(clicked);
  EXPECT_TRUE(runLoopUntil([&] { return inputFocus(x) == window; }))
      << "the window takes the focus: GNUstep dropped its own request as already made";
  ours.orderOut();
}

}  // namespace
}  // namespace macos
