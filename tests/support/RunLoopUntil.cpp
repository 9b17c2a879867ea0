#include "RunLoopUntil.h"

#include "PollUntil.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Process.h"
#include "objc/ns/RunLoop.h"

#include <algorithm>
#include <memory>

namespace skelby::test {
namespace {

constexpr const char* kDefaultMode = "NSDefaultRunLoopMode";

void runFoundationLoopOnce() {
  objc::AutoreleasePool pool;
  ns::RunLoop::current().runMode(kDefaultMode, ns::Date::fromNow(0.005).get());
}

// One pass: every queued event is dispatched, then the run loop waits a few
// milliseconds for timers and input.
void spinOnce() {
  objc::AutoreleasePool pool;
  const ns::Application app = ns::Application::shared();
  id soon = ns::Date::fromNow(0.005).get();
  if (app) {
    while (id event = app.nextEvent(soon, kDefaultMode, true)) app.sendEvent(event);
    app.updateWindows();
  } else {
    runFoundationLoopOnce();
  }
}

// Runs `pass` until `done` answers true or the time-out passes. A cheap
// check runs after every pass; a costly one (a screen grab) after as many
// passes as its cost asks for (pauseAfterCheck).
bool passUntil(void (*pass)(), const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return checkUntil(done, timeout, std::chrono::steady_clock::duration::zero(),
                    [pass](std::chrono::steady_clock::time_point resume) {
                      do {
                        pass();
                      } while (std::chrono::steady_clock::now() < resume);
                    });
}

void passFor(void (*pass)(), std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < deadline) pass();
}

}  // namespace

bool runLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return passUntil(&spinOnce, done, timeout);
}

void runLoopFor(std::chrono::milliseconds duration) { passFor(&spinOnce, duration); }

bool runFoundationLoopUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return passUntil(&runFoundationLoopOnce, done, timeout);
}

void runFoundationLoopFor(std::chrono::milliseconds duration) { passFor(&runFoundationLoopOnce, duration); }

void nativeLater(double seconds, std::function<void()> action) {
  using Action = std::function<void()>;
  static const Class target = objc::ClassBuilder("SkelbyTestLater", "NSObject")
                                  .pointerIvar("action")
                                  .method("fire:", +[](id self, SEL, id) {
                                    std::unique_ptr<Action> due(static_cast<Action*>(objc::ivarPointer(self, "action")));
                                    objc::setIvarPointer(self, "action", nullptr);
                                    if (due) (*due)();
                                  })
                                  .build();
  objc::AutoreleasePool pool;
  const objc::Ref object = objc::Ref::adopt(objc::allocInit(class_getName(target)));
  objc::setIvarPointer(object.get(), "action", new Action(std::move(action)));
  ns::performLater(object.get(), objc::sel("fire:"), seconds);  // the loop keeps it until it fires
}

}  // namespace skelby::test
