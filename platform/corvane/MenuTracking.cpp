#include "MenuTracking.h"

#include "MainLoop.h"
#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/NotificationCenter.h"

#include <utility>
#include <vector>

namespace crv {
namespace {

// GNUstep announces each tracking of a menu (the menu bar's, with the menus
// it opens, or a pop-up's), the end after the menus it opened are closed.
constexpr const char* kBeginTracking = "NSMenuDidBeginTrackingNotification";
constexpr const char* kEndTracking = "NSMenuDidEndTrackingNotification";

struct TrackingState {
  int depth = 0;
  std::vector<std::function<void()>> waiting;
  ns::CenterObserver observer;
};

// Never destroyed: GNUstep may end a tracking while the statics go.
TrackingState& state() {
  static TrackingState* const tracking = new TrackingState;
  return *tracking;
}

void trackingBegan(id, SEL, id) { ++state().depth; }

void trackingEnded(id, SEL, id) {
  TrackingState& tracking = state();
  if (tracking.depth > 0) --tracking.depth;
  if (tracking.depth > 0 || tracking.waiting.empty()) return;
  // From the main loop: the menus are closed by now, but the tracking code
  // that announced its end is still on the stack.
  mainScheduler().schedule(0, 0, [choices = std::exchange(tracking.waiting, {})] {
    for (const auto& choice : choices) runGuarded(choice);
  });
}

}  // namespace

void followMenuTracking() {
  TrackingState& tracking = state();
  if (tracking.observer) return;
  Class cls = objc::ClassBuilder("CRVMenuTrackingObserver", "NSObject")
                  .method("menuDidBeginTracking:", &trackingBegan)
                  .method("menuDidEndTracking:", &trackingEnded)
                  .build();
  tracking.observer = ns::CenterObserver(objc::Ref::adopt(objc::allocInit(cls)));
  tracking.observer.observe(objc::sel("menuDidBeginTracking:"), kBeginTracking);
  tracking.observer.observe(objc::sel("menuDidEndTracking:"), kEndTracking);
}

bool menuTracking() { return state().depth > 0; }

void forgetMenuTracking() {
  TrackingState& tracking = state();
  tracking.depth = 0;
  tracking.waiting.clear();
}

void runWhenMenusClosed(std::function<void()> choice) {
  followMenuTracking();
  if (!menuTracking()) {
    runGuarded(choice);
    return;
  }
  state().waiting.push_back(std::move(choice));
}

}  // namespace crv
