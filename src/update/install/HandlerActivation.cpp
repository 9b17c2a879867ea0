#include "HandlerActivation.h"

#include "corvane/MainLoop.h"
#include "macos/XQueries.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>

namespace update {
namespace {

constexpr std::int64_t kPollMs = 50;

struct DisplayClose {
  void operator()(::Display* display) const { XCloseDisplay(display); }
};

std::vector<long> clientWindows(::Display* display) {
  return macos::longProperty(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW);
}

void activate(::Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 1;  // asked by an application
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
}

}  // namespace

struct HandlerActivation::State {
  std::unique_ptr<::Display, DisplayClose> display{XOpenDisplay(nullptr)};
  bool managed = display && macos::ewmhWindowManagerRuns(display.get());
  std::vector<long> before = managed ? clientWindows(display.get()) : std::vector<long>{};
  crv::Scheduler::Id poll = 0;
};

HandlerActivation::HandlerActivation() : state_(std::make_shared<State>()) {}

HandlerActivation::~HandlerActivation() {
  if (state_->poll != 0) crv::mainScheduler().cancel(state_->poll);
}

void HandlerActivation::activateNewWindow(std::chrono::milliseconds limit, std::function<void()> done) {
  if (!state_->managed) {
    done();
    return;
  }
  const std::int64_t deadline = crv::mainScheduler().clock().nowMs() + limit.count();
  const std::weak_ptr<State> weak = state_;
  state_->poll = crv::mainScheduler().schedule(kPollMs, kPollMs, [weak, deadline, done = std::move(done)] {
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    ::Display* display = state->display.get();
    const macos::IgnoringXErrors ignoring(display);
    const std::vector<long> now = clientWindows(display);
    const auto fresh = std::find_if(now.begin(), now.end(), [&](long window) {
      return std::find(state->before.begin(), state->before.end(), window) == state->before.end();
    });
    const bool found = fresh != now.end();
    if (!found && crv::mainScheduler().clock().nowMs() < deadline) return;
    if (found) activate(display, static_cast<Window>(*fresh));
    crv::mainScheduler().cancel(state->poll);
    state->poll = 0;
    done();
  });
}

}  // namespace update
