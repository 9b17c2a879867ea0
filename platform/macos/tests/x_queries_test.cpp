// The X-error guard: it drops the errors of the requests made while it
// lives, whenever they arrive, passes on those of earlier requests, and asks
// the server nothing of its own when every request sent has been answered.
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

}  // namespace
}  // namespace macos
