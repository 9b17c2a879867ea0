// A click in the key window while the X focus is in another of the program's
// windows (where a late change of focus, or a request for it that the server
// ignored, left the keyboard): the window takes the focus back, unless the
// focus moved there after the click was made.
#include <gtest/gtest.h>  // before Xlib, whose None macro it would meet

#include "macos/KeyboardOnClick.h"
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

void focus(::Display* x, Window window) {
  XSetInputFocus(x, window, RevertToParent, CurrentTime);
  XSync(x, False);
}

// Dispatches the program's events up to the press, and lets the X server
// answer what handling it asked.
bool handlePress(const ns::Application& app) {
  const bool pressed = runLoopUntil([&] {
    for (id event = app.nextEvent(nil, kMode, true); event != nil; event = app.nextEvent(nil, kMode, true)) {
      app.sendEvent(event);
      if (ns::Event(event).type() == ns::EventTypeLeftMouseDown) return true;
    }
    return false;
  });
  XSync(gnustepXConnection(), False);
  return pressed;
}

enum class Pressed { Now, BeforeTheFocusMoved };

struct Case {
  const char* name;
  Pressed pressed;
  bool takesTheFocusBack;
};

TEST(keyboard_on_click, a_click_in_the_key_window_takes_the_focus_back_from_another_window_unless_it_moved_later) {
  const Case cases[] = {
      {"a click of now", Pressed::Now, true},
      {"a click made before the focus moved", Pressed::BeforeTheFocusMoved, false},
  };
  objc::AutoreleasePool pool;
  installKeyboardOnClick();
  const ns::Application app = ns::Application::shared();
  app.finishLaunching();
  const skelby::test::DisplayPointer display = skelby::test::openTestDisplay();
  ::Display* x = display.get();

  const objc::Ref otherMade = ns::Window::make({{400, 300}, {200, 150}}, ns::WindowStyleMaskTitled);
  const objc::Ref keyMade = ns::Window::make({{100, 300}, {200, 150}}, ns::WindowStyleMaskTitled);
  const ns::Window other(otherMade.get());
  const ns::Window key(keyMade.get());
  other.orderFront();
  key.makeKeyAndOrderFront();
  ASSERT_TRUE(runLoopUntil([&] {
    return nativeXWindowOf(otherMade.get()).window != 0 && nativeXWindowOf(keyMade.get()).window != 0;
  }));
  const Window otherWindow = nativeXWindowOf(otherMade.get()).window;
  const Window keyWindow = nativeXWindowOf(keyMade.get()).window;
  ASSERT_TRUE(runLoopUntil([&] { return inputFocus(x) == keyWindow; })) << "the key window starts with the focus";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    focus(x, keyWindow);
    ASSERT_TRUE(runLoopUntil([&] { return inputFocus(x) == keyWindow; }));
    const Time beforeTheMove = serverTime(x, otherWindow) - 1;
    focus(x, otherWindow);
    sendClick(x, keyWindow, c.pressed == Pressed::Now ? serverTime(x, otherWindow) : beforeTheMove);
    ASSERT_TRUE(handlePress(app));
    ASSERT_TRUE(key.isKeyWindow()) << "the focus went to a window of the program: GNUstep kept its key window";
    EXPECT_EQ(inputFocus(x), c.takesTheFocusBack ? keyWindow : otherWindow);
  }
  key.orderOut();
  other.orderOut();
}

}  // namespace
}  // namespace macos
