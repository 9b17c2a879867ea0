#include "MainLoop.h"

#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/RunLoop.h"

#include <optional>

namespace crv {
namespace {

class NativePump;
NativePump& mainPump();

// One native timer, armed for the scheduler's earliest due time.
class NativePump {
 public:
  explicit NativePump(Scheduler& scheduler) : scheduler_(scheduler) {}

  void arm(std::optional<std::int64_t> due) {
    if (scheduler_.clock().isDriven()) due.reset();  // tests move the time themselves
    if (due == armedDue_ && (timer_ || !due)) return;
    disarm();
    armedDue_ = due;
    if (!due) return;
    objc::AutoreleasePool pool;
    const double seconds = std::max<std::int64_t>(*due - scheduler_.clock().nowMs(), 0) / 1000.0;
    const ns::Timer timer = ns::Timer::make(seconds, target(), objc::sel("fire:"), false);
    timer_ = objc::Ref::retain(timer.get());
    ns::RunLoop::current().addTimer(timer);
  }

  void fired() {
    timer_.reset();
    armedDue_.reset();
    scheduler_.runDue();  // re-arms through the wake handler
  }

 private:
  void disarm() {
    if (timer_) ns::Timer(timer_.get()).invalidate();
    timer_.reset();
    armedDue_.reset();
  }

  static void fireMethod(id, SEL, id) { mainPump().fired(); }

  id target() {
    if (!target_) {
      Class cls = objc::ClassBuilder("CRVSchedulerTarget", "NSObject").method("fire:", &fireMethod).build();
      target_ = objc::Ref::adopt(objc::allocInit(cls));
    }
    return target_.get();
  }

  Scheduler& scheduler_;
  objc::Ref timer_;
  objc::Ref target_;
  std::optional<std::int64_t> armedDue_;
};

// The clock, the scheduler and the pump are never destroyed: timers held by
// other long-lived objects (the notification bus, observers) cancel
// themselves when those objects go at exit, which may be after statics made
// later than them are gone.
SteadyClock& steadyClock() {
  static SteadyClock* const clock = new SteadyClock;
  return *clock;
}

Scheduler& schedulerInstance() {
  static Scheduler* const scheduler = new Scheduler(steadyClock());
  return *scheduler;
}

NativePump& mainPump() {
  static NativePump* const pump = new NativePump(schedulerInstance());
  return *pump;
}

}  // namespace

Scheduler& mainScheduler() {
  static const bool wired = [] {
    Scheduler& scheduler = schedulerInstance();
    scheduler.setInvoker([](const Scheduler::Callback& callback) { runGuarded(callback); });
    scheduler.setWakeHandler([](std::optional<std::int64_t> due) { mainPump().arm(due); });
    return true;
  }();
  (void)wired;
  return schedulerInstance();
}

}  // namespace crv
