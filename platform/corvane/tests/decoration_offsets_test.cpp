// The decoration offsets measured at launch under a window manager that
// frames the test windows one after the other, as a busy one does: they are
// published once it has framed every window, and nothing is published when
// it stops framing or takes longer than the whole wait allows.
#include <gtest/gtest.h>  // before Xlib, whose None macro it would meet

#include "corvane/DecorationOffsets.h"
#include "PollUntil.h"
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using skelby::test::DisplayPointer;
using skelby::test::openTestDisplay;

constexpr int kStyles = 15;

// The extents the manager below gives the n-th window mapped (from 0):
// left, right, top, bottom, different for every window and side.
long extentFor(int window, int side) { return window * 4 + side + 1; }

// The manager below frames test windows that the measuring may have taken
// away meanwhile: the errors of its connection are dropped, every other
// connection's go to the handler there was.
std::atomic<Display*> managerConnection{nullptr};
XErrorHandler handlerBefore = nullptr;

int dropManagersErrors(Display* display, XErrorEvent* error) {
  if (display == managerConnection.load()) return 0;
  return handlerBefore != nullptr ? handlerBefore(display, error) : 0;
}

// A window manager on a connection and thread of its own: it announces
// itself on the root and frames the windows mapped there in the order they
// were mapped, one every `pace`, `frames` of them at the most, by giving
// each its frame's extents.
class SlowWindowManager {
 public:
  SlowWindowManager(std::chrono::milliseconds pace, int frames) : display_(openTestDisplay()) {
    managerConnection = display_.get();
    handlerBefore = XSetErrorHandler(&dropManagersErrors);
    thread_ = std::thread([this, pace, frames] { run(pace, frames); });
  }
  SlowWindowManager(const SlowWindowManager&) = delete;
  SlowWindowManager& operator=(const SlowWindowManager&) = delete;
  ~SlowWindowManager() {
    stop_ = true;
    thread_.join();
    XSetErrorHandler(handlerBefore);
    managerConnection = nullptr;
  }

  // Whether it announced itself on the root.
  bool announced() const { return announced_; }

 private:
  void run(std::chrono::milliseconds pace, int frames) {
    Display* x = display_.get();
    const Window root = DefaultRootWindow(x);
    const Window check = XCreateSimpleWindow(x, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom checkAtom = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    XChangeProperty(x, check, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
    XChangeProperty(x, root, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
    XSelectInput(x, root, SubstructureNotifyMask);
    XSync(x, False);
    announced_ = true;
    const Atom extentsAtom = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    std::deque<Window> waiting;
    int framed = 0;
    auto nextFrame = std::chrono::steady_clock::now() + pace;
    while (!stop_) {
      while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        if (event.type == MapNotify) waiting.push_back(event.xmap.window);
      }
      if (!waiting.empty() && framed < frames && std::chrono::steady_clock::now() >= nextFrame) {
        const long extents[4] = {extentFor(framed, 0), extentFor(framed, 1), extentFor(framed, 2),
                                 extentFor(framed, 3)};
        XChangeProperty(x, waiting.front(), extentsAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(extents), 4);
        XSync(x, False);
        waiting.pop_front();
        ++framed;
        nextFrame = std::chrono::steady_clock::now() + pace;
      }
      pollfd connection{ConnectionNumber(x), POLLIN, 0};
      poll(&connection, 1, 5);
    }
    XDeleteProperty(x, root, checkAtom);
    XDestroyWindow(x, check);
    XSync(x, False);
  }

  DisplayPointer display_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> announced_{false};
  std::thread thread_;
};

struct Case {
  const char* name;
  std::chrono::milliseconds pace;
  int frames;
  crv::DecorationMeasureLimits limits;
  bool published;
};

TEST(decoration_offsets, a_window_manager_that_keeps_framing_is_waited_for_within_the_whole_limit) {
  const Case cases[] = {
      // Fluxbox on two busy cores framed one every 150 to 350 ms: the last
      // came after 3 s.
      {"one window every 300 ms", 300ms, kStyles, {2s, 10s}, true},
      {"none framed", 300ms, 0, {1s, 10s}, false},
      {"five framed, then none", 300ms, 5, {1s, 10s}, false},
      {"framing still, past the whole wait", 300ms, kStyles, {2s, 1s}, false},
  };
  const DisplayPointer display = openTestDisplay();
  Display* x = display.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XDeleteProperty(x, DefaultRootWindow(x), XInternAtom(x, "_GNUSTEP_FRAME_OFFSETS", False));
    XSync(x, False);
    const SlowWindowManager manager(c.pace, c.frames);
    ASSERT_TRUE(skelby::test::pollUntil([&] { return manager.announced(); }, 5s, 1ms));
    EXPECT_EQ(crv::publishMeasuredDecorationOffsets(x, c.limits), c.published);
    const std::vector<long> offsets = skelby::test::publishedFrameOffsets(x);
    if (!c.published) {
      EXPECT_TRUE(offsets.empty());
      continue;
    }
    ASSERT_EQ(offsets.size(), 4u * kStyles);
    for (int style = 0; style < kStyles; ++style) {
      for (int side = 0; side < 4; ++side) EXPECT_EQ(offsets[style * 4 + side], extentFor(style, side));
    }
  }
}

}  // namespace
