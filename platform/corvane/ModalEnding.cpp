#include "ModalEnding.h"

#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/RunLoop.h"

namespace crv {
namespace {

constexpr double kSweepSeconds = 0.01;

void postAtStart(ns::Event event) { ns::Application::shared().postEvent(event.get(), true); }

bool modalSessionRunning() { return ns::Application::shared().modalWindow() != nil; }

bool trackingNow() { return ns::RunLoop::current().currentMode() == ns::kEventTrackingRunLoopMode; }

// A menu tracks the pointer until a button is released. The bar lets the
// first release pass: the sweep sends another until tracking has ended. The
// item under the pointer then is not run (see MenuItem) while quitting.
void endMenuTracking() {
  if (trackingNow()) postAtStart(ns::Event::mouse(ns::EventTypeLeftMouseUp, {}, 0));
}

bool endInnermost() {
  objc::AutoreleasePool pool;
  endMenuTracking();
  if (!modalSessionRunning()) return false;
  ns::Application::shared().stopModalWithCode(ns::kModalResponseAbort);
  // The session's loop notices that it was stopped only with the next event.
  postAtStart(ns::Event::applicationDefined());
  return true;
}

// Repeats while sessions or tracking remain; each time it ends the one that
// runs then.
class Sweeper {
 public:
  static Sweeper& instance();

  void start() {
    if (timer_) return;
    if (!target_) {
      Class cls = objc::ClassBuilder("CRVModalSweeper", "NSObject").method("sweep:", &sweepMethod).build();
      target_ = objc::Ref::adopt(objc::allocInit(cls));
    }
    objc::AutoreleasePool pool;
    const ns::Timer timer = ns::Timer::make(kSweepSeconds, target_.get(), objc::sel("sweep:"), true);
    timer_ = objc::Ref::retain(timer.get());
    ns::RunLoop::current().addTimer(timer);
  }

 private:
  static void sweepMethod(id, SEL, id) {
    runGuarded([] {
      if (!endInnermost() && !trackingNow()) instance().stop();
    });
  }

  void stop() {
    ns::Timer(timer_.get()).invalidate();
    timer_.reset();
  }

  objc::Ref target_;
  objc::Ref timer_;
};

// Never destroyed: a timer may still hold the target while the process ends.
Sweeper& Sweeper::instance() {
  static Sweeper* const sweeper = new Sweeper;
  return *sweeper;
}

}  // namespace

void endModalSessionsAndMenuTracking() {
  const bool more = endInnermost();
  if (more || trackingNow()) Sweeper::instance().start();
}

}  // namespace crv
