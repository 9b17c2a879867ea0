// The X-error guard: it drops the errors of the requests made while it
// lives, whenever they arrive, passes on those of earlier requests, and asks
// the server nothing of its own when every request sent has been answered.
// The window manager's activation as each asker sends it, and where the
// keyboard is.
#include <gtest/gtest.h>  // before Xlib, whose None macro it would meet

#include "XWindows.h"
#include "macos/XQueries.h"

#include <X11/Xlib.h>

#include <functional>
#include <vector>

namespace macos {
namespace {

std::vector<unsigned long>& passedOn() {
  static std::vector<unsigned long> serials;
  return serials;
}

int recordError(::Display*, XErrorEvent* error) {
  passedOn().push_back(error->serial);
  return 0;
}

// The recording handler stands for the one the program had before a guard.
class RecordedErrors {
 public:
  RecordedErrors() : before_(XSetErrorHandler(&recordError)) { passedOn().clear(); }
  RecordedErrors(const RecordedErrors&) = delete;
  RecordedErrors& operator=(const RecordedErrors&) = delete;
  ~RecordedErrors() { XSetErrorHandler(before_); }

 private:
  XErrorHandler before_;
};

// A window that no longer exists: every request about it fails.
Window goneWindow(::Display* x) {
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(x, window);
  XSync(x, False);
  return window;
}

// A request that fails without a reply: its error comes whenever the
// connection next reads. Gives its serial.
unsigned long raise(::Display* x, Window window) {
  const unsigned long serial = NextRequest(x);
  XRaiseWindow(x, window);
  XFlush(x);
  return serial;
}

// A request that fails with its reply: the error comes at once.
unsigned long readAttributes(::Display* x, Window window) {
  const unsigned long serial = NextRequest(x);
  XWindowAttributes attributes{};
  EXPECT_EQ(XGetWindowAttributes(x, window, &attributes), 0);
  return serial;
}

TEST(x_error_guard, drops_the_errors_of_its_own_requests_and_passes_on_earlier_ones) {
  const skelby::test::DisplayPointer display = skelby::test::openTestDisplay();
  ::Display* x = display.get();
  const Window gone = goneWindow(x);
  struct Case {
    const char* what;
    std::function<unsigned long()> before;  // a failing request before the guard, or none (0)
    std::function<unsigned long()> inside;  // a failing request while it lives, or none (0)
  };
  const std::vector<Case> cases = {
      {"an unanswered request before it", [&] { return raise(x, gone); }, [] { return 0UL; }},
      {"an unanswered request before it, another inside", [&] { return raise(x, gone); }, [&] { return raise(x, gone); }},
      {"a request inside it, unanswered when it ends", [] { return 0UL; }, [&] { return raise(x, gone); }},
      {"a request inside it that waits for its reply", [] { return 0UL; }, [&] { return readAttributes(x, gone); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RecordedErrors recorded;
    const unsigned long earlier = c.before();
    {
      const IgnoringXErrors guard(x);
      c.inside();
    }
    XSync(x, False);  // every error has arrived now
    const std::vector<unsigned long> expected = earlier != 0 ? std::vector<unsigned long>{earlier}
                                                             : std::vector<unsigned long>{};
    EXPECT_EQ(passedOn(), expected);
  }
}

TEST(x_error_guard, adds_no_request_when_every_request_sent_has_been_answered) {
  const skelby::test::DisplayPointer display = skelby::test::openTestDisplay();
  ::Display* x = display.get();
  XSync(x, False);
  const auto requestsOf = [x](const std::function<void()>& body) {
    const unsigned long first = NextRequest(x);
    body();
    return NextRequest(x) - first;
  };
  const auto readRoot = [x] {
    XWindowAttributes attributes{};
    XGetWindowAttributes(x, DefaultRootWindow(x), &attributes);
  };
  const unsigned long alone = requestsOf(readRoot);
  EXPECT_EQ(requestsOf([&] {
              const IgnoringXErrors guard(x);
              readRoot();
            }),
            alone)
      << "a guard around requests whose replies were read";
  EXPECT_EQ(requestsOf([&] { const IgnoringXErrors guard(x); }), 0UL) << "a guard around nothing";
}

// The test stands for the window manager (there is none on this server): it
// takes the requests sent to the root's children.
TEST(window_manager_requests, an_activation_says_who_asks_and_asks_for_it_now) {
  const skelby::test::DisplayPointer manager = skelby::test::openTestDisplay();
  const skelby::test::DisplayPointer program = skelby::test::openTestDisplay();
  XSelectInput(manager.get(), DefaultRootWindow(manager.get()), SubstructureRedirectMask);
  XSync(manager.get(), False);
  const Window window = XCreateSimpleWindow(program.get(), DefaultRootWindow(program.get()), 0, 0, 10, 10, 0, 0, 0);
  for (const ActivationSource source : {ActivationSource::Application, ActivationSource::Pager}) {
    askToActivate(program.get(), window, source);
    XSync(program.get(), False);
    XEvent event{};
    while (true) {
      XNextEvent(manager.get(), &event);  // the request is there: the program's connection synced
      if (event.type == ClientMessage) break;
    }
    EXPECT_EQ(event.xclient.window, window);
    EXPECT_EQ(event.xclient.message_type, XInternAtom(manager.get(), "_NET_ACTIVE_WINDOW", False));
    EXPECT_EQ(event.xclient.format, 32);
    EXPECT_EQ(event.xclient.data.l[0], static_cast<long>(source)) << "the source indication";
    EXPECT_EQ(event.xclient.data.l[1], static_cast<long>(CurrentTime));
    EXPECT_EQ(event.xclient.data.l[2], 0L) << "no window of the asker is active";
  }
}

TEST(window_manager_requests, the_keyboard_is_within_a_window_in_it_and_in_the_windows_inside_it) {
  const skelby::test::DisplayPointer display = skelby::test::openTestDisplay();
  ::Display* x = display.get();
  const Window root = DefaultRootWindow(x);
  const Window outer = XCreateSimpleWindow(x, root, 0, 0, 100, 100, 0, 0, 0);
  const Window inner = XCreateSimpleWindow(x, outer, 10, 10, 20, 20, 0, 0, 0);
  const Window beside = XCreateSimpleWindow(x, root, 200, 0, 100, 100, 0, 0, 0);
  XMapWindow(x, inner);
  XMapWindow(x, outer);
  XMapWindow(x, beside);
  XSync(x, False);
  struct Case {
    Window focus;
    bool withinOuter, withinInner;
  } cases[] = {{outer, true, false}, {inner, true, true}, {beside, false, false}, {PointerRoot, false, false},
               {None, false, false}};
  for (const Case& c : cases) {
    XSetInputFocus(x, c.focus, RevertToNone, CurrentTime);
    XSync(x, False);
    EXPECT_EQ(keyboardIsWithin(x, outer), c.withinOuter) << c.focus;
    EXPECT_EQ(keyboardIsWithin(x, inner), c.withinInner) << c.focus;
  }
}

}  // namespace
}  // namespace macos
