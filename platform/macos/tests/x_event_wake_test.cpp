// Events that Xlib reads off GNUstep's connection while the run loop runs
// something else (a timer here; a pointer query or a property read in the
// program) are handed out at once, not left until the next input arrives.
#include <gtest/gtest.h>  // before Xlib, whose None macro it would meet

#include "macos/NativeXWindow.h"
#include "macos/XEventWake.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Process.h"
#include "objc/ns/RunLoop.h"
#include "objc/ns/Window.h"
#include "RunLoopUntil.h"

#include <X11/Xlib.h>

#include <chrono>

namespace macos {
namespace {

constexpr const char* kMode = "NSDefaultRunLoopMode";
constexpr std::chrono::duration<double> kLongWait{20};

Window exposedWindow = 0;

// From a timer, as the program's own X reads run: an exposure of the window
// sent over GNUstep's connection, and a round trip that reads it into Xlib's
// queue, so that the connection has nothing left to read.
void exposeAndReadBack(id, SEL, id) {
  ::Display* x = gnustepXConnection();
  XEvent expose{};
  expose.xexpose.type = Expose;
  expose.xexpose.window = exposedWindow;
  expose.xexpose.width = 4;
  expose.xexpose.height = 4;
  XSendEvent(x, exposedWindow, False, ExposureMask, &expose);
  XSync(x, False);
}

id timerTarget() {
  static objc::Ref target = [] {
    Class cls = objc::ClassBuilder("XEventWakeTestTarget", "NSObject")
                    .method("expose:", &exposeAndReadBack)
                    .build();
    return objc::Ref::adopt(objc::allocInit(cls));
  }();
  return target.get();
}

void drainEvents(const ns::Application& app) {
  while (app.nextEvent(ns::Date::distantPast().get(), kMode, true) != nil) {
  }
}

TEST(x_event_wake, events_xlib_read_during_a_timer_end_the_wait_for_the_next_event) {
  objc::AutoreleasePool pool;
  const ns::Application app = ns::Application::shared();
  installXEventWake();
  const objc::Ref window = ns::Window::make({{40, 40}, {40, 40}}, 0);
  const ns::Window shown(window.get());
  shown.orderFront();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return nativeXWindowOf(window.get()).window != 0; },
                                         std::chrono::seconds(10)));
  exposedWindow = nativeXWindowOf(window.get()).window;
  XSync(gnustepXConnection(), False);
  drainEvents(app);

  ns::RunLoop::current().addTimer(ns::Timer::make(0.05, timerTarget(), objc::sel("expose:"), false));
  // Without the wake-up the event comes only when the wait runs out; with it,
  // at once. Half the wait tells the two apart on the busiest machine.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NE(app.nextEvent(ns::Date::fromNow(kLongWait.count()).get(), kMode, true), nil);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kLongWait / 2)
      << "the exposure waited in the event queue until the wait ran out";
  shown.orderOut();
}

}  // namespace
}  // namespace macos
