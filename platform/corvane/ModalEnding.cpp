#include "ModalEnding.h"

#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <string>

namespace crv {
namespace {

constexpr long kRunAbortedResponse = -1001;
constexpr unsigned long kLeftMouseUp = 2;
constexpr unsigned long kApplicationDefined = 15;
constexpr double kSweepSeconds = 0.01;
constexpr const char* kTrackingMode = "NSEventTrackingRunLoopMode";

id sharedApplication() { return objc::send(objc::classObject("NSApplication"), "sharedApplication"); }

void postAtStart(id event) { objc::send<void, id, signed char>(sharedApplication(), "postEvent:atStart:", event, YES); }

// An event for no window: it only wakes the loop that waits for one.
void wakeLoop() {
  postAtStart(objc::send<id, unsigned long, objc::NSPoint, unsigned long, double, long, id, short, long, long>(
      objc::classObject("NSEvent"),
      "otherEventWithType:location:modifierFlags:timestamp:windowNumber:context:subtype:data1:data2:",
      kApplicationDefined, objc::NSPoint{}, 0UL, 0.0, 0L, nil, short{0}, 0L, 0L));
}

void postButtonRelease() {
  postAtStart(objc::send<id, unsigned long, objc::NSPoint, unsigned long, double, long, id, long, long, float>(
      objc::classObject("NSEvent"),
      "mouseEventWithType:location:modifierFlags:timestamp:windowNumber:context:eventNumber:clickCount:pressure:",
      kLeftMouseUp, objc::NSPoint{}, 0UL, 0.0, 0L, nil, 0L, 1L, 0.0f));
}

bool modalSessionRunning() { return objc::send(sharedApplication(), "modalWindow") != nil; }

bool trackingNow() {
  id mode = objc::send(objc::send(objc::classObject("NSRunLoop"), "currentRunLoop"), "currentMode");
  return mode != nil && objc::toString(mode) == kTrackingMode;
}

// A menu tracks the pointer until a button is released. The bar lets the
// first release pass: the sweep sends another until tracking has ended. The
// item under the pointer then is not run (see MenuItem) while quitting.
void endMenuTracking() {
  if (trackingNow()) postButtonRelease();
}

bool endInnermost() {
  objc::AutoreleasePool pool;
  endMenuTracking();
  if (!modalSessionRunning()) return false;
  objc::send<void, long>(sharedApplication(), "stopModalWithCode:", kRunAbortedResponse);
  wakeLoop();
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
      Class cls = objc::ClassBuilder("CRVModalSweeper", "NSObject").method("sweep:", &sweepMethod, "v@:@").build();
      target_ = objc::Ref::adopt(objc::allocInit(class_getName(cls)));
    }
    id timer = objc::send<id, double, id, SEL, id, signed char>(
        objc::classObject("NSTimer"), "timerWithTimeInterval:target:selector:userInfo:repeats:", kSweepSeconds,
        target_.get(), objc::sel("sweep:"), nil, YES);
    timer_ = objc::Ref::retain(timer);
    id loop = objc::send(objc::classObject("NSRunLoop"), "currentRunLoop");
    for (const char* mode : {"NSDefaultRunLoopMode", "NSModalPanelRunLoopMode", kTrackingMode}) {
      objc::send<void, id, id>(loop, "addTimer:forMode:", timer, objc::nsString(mode));
    }
  }

 private:
  static void sweepMethod(id, SEL, id) {
    runGuarded([] {
      if (!endInnermost() && !trackingNow()) instance().stop();
    });
  }

  void stop() {
    if (timer_) objc::send<void>(timer_.get(), "invalidate");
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
