/*
 * Polls the main loop's scheduler for a client window that appeared after construction, activates
 * the first one found, and then runs the caller's callback exactly once per started watch, found
 * or timed out.
 */
#include "HandlerActivation.h"

#include "corvane/MainLoop.h"
#include "macos/NewClientWindows.h"

namespace update {
namespace {

// Both the first delay and the repeat interval of the poll.
constexpr std::int64_t kPollMs = 50;

}  // namespace

struct HandlerActivation::State {
  macos::NewClientWindows windows;
  // Zero means no poll is scheduled.
  crv::Scheduler::Id poll = 0;
};

HandlerActivation::HandlerActivation() : state_(std::make_shared<State>()) {}

HandlerActivation::~HandlerActivation() {
  if (state_->poll != 0) crv::mainScheduler().cancel(state_->poll);
}

void HandlerActivation::activateNewWindow(std::chrono::milliseconds limit, std::function<void()> done) {
  if (!state_->windows.managed()) {
    done();
    return;
  }
  const std::int64_t deadline = crv::mainScheduler().clock().nowMs() + limit.count();
  // A tick after this object is destroyed finds the state gone and does nothing.
  const std::weak_ptr<State> weak = state_;
  state_->poll = crv::mainScheduler().schedule(kPollMs, kPollMs, [weak, deadline, done = std::move(done)] {
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    const bool found = state->windows.activateFirstNew();
    // Keeps polling while nothing new appeared and the deadline has not passed.
    if (!found && crv::mainScheduler().clock().nowMs() < deadline) return;
    crv::mainScheduler().cancel(state->poll);
    state->poll = 0;
    done();
  });
}

}  // namespace update
