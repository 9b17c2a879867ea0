/*
 * Replaces GNUstep's menu tracking, its event requests and its window pointer location, all
 * sharing `depth` and `open`. trackWithEvent: counts nested trackings and creates the filters'
 * state when the outermost one begins. Requests that take events in the tracking loop mode while a
 * menu is open pass through Escape, then late clicks, then the watchers. Pointer location queries
 * may be answered by the late clicks instead.
 */
#include "macos/MenuTrackingHook.h"

#include "macos/LateMenuClicks.h"
#include "macos/MenuEscape.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/RunLoop.h"
#include "objc/ns/String.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace macos {
namespace {

using ns::BOOL;
using TrackFunction = BOOL (*)(id, SEL, id);
using LocationFunction = objc::NSPoint (*)(id, SEL);

// Set by installMenuTracking together with the replacement that calls each one.
IMP originalTrack = nullptr;
IMP originalNextEvent = nullptr;
IMP originalMouseLocation = nullptr;

constexpr unsigned long long kPeriodicMask = 1ULL << ns::EventTypePeriodic;

// What the filters keep while a menu is open; made as the outermost
// tracking begins, gone as it ends.
struct OpenMenus {
  explicit OpenMenus(id outermostView) : escape(outermostView) {}
  MenuEscape escape;
  LateMenuClicks lateClicks;
};

// Menus tracked now: a pop-up's may open while the menu bar's is tracked.
int depth = 0;
// Present exactly while depth is above zero, for the outermost tracking's view.
std::optional<OpenMenus> open;

std::vector<void (*)()>& watchers() {
  static std::vector<void (*)()> looks;
  return looks;
}

// A nil mode, or a failure reading it, counts as not tracking, so the request goes straight to
// GNUstep.
bool inTrackingMode(id mode) {
  return mode != nil && objc::runGuardedOr("menus: the loop mode of an event request", false,
                                           [&] { return ns::String(mode).text() == ns::kEventTrackingRunLoopMode; });
}

id nextEventOfOpenMenus(id self, SEL selector, unsigned long long mask, id until, id mode, BOOL dequeue) {
  const auto next = objc::functionCast<MenuTrackingEvents::NextEventFunction>(originalNextEvent);
  // Peeks (dequeue NO) and requests from other loop modes skip the filters.
  if (!open || dequeue == NO || !inTrackingMode(mode)) return next(self, selector, mask, until, mode, dequeue);
  const MenuTrackingEvents events(next, self, selector, mode);
  // 1. Escape.
  if (id release = open->escape.releaseOnceEscaped(events)) return release;
  // 2. Late clicks, for the tracking of a menu (it takes periodic events).
  open->lateClicks.looked();
  id event = events.take(mask, until);
  // Late clicks reorder only requests whose mask admits periodic events.
  if (event != nil && (mask & kPeriodicMask) != 0) event = open->lateClicks.periodicFirst(events, event);
  // 3. The watchers.
  for (void (*look)() : watchers()) look();
  return event;
}

objc::NSPoint mouseLocationOfOpenMenus(id self, SEL selector) {
  if (open) {
    if (const std::optional<objc::NSPoint> counted = open->lateClicks.pointerIn(self)) return *counted;
  }
  return objc::functionCast<LocationFunction>(originalMouseLocation)(self, selector);
}

BOOL trackCountingMenus(id self, SEL selector, id event) {
  struct Tracked {
    explicit Tracked(id view) {
      // A pop-up tracked inside the bar's tracking takes depth from 1 to 2 and keeps the bar's
      // `open`. When it ends, depth returns to 1, and `open` is reset only when the outermost
      // tracking ends, even if it ends by unwinding.
      if (depth++ == 0) open.emplace(view);
    }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() {
      if (--depth == 0) open.reset();
    }
  } tracked(self);
  // Runs for nested trackings too, so late clicks see each tracking's first event.
  open->lateClicks.trackingBegins(event);
  return objc::functionCast<TrackFunction>(originalTrack)(self, selector, event);
}

}  // namespace

void installMenuTracking() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class menuView = objc::classNamed("NSMenuView");
  Class application = objc::classNamed("NSApplication");
  Class window = objc::classNamed("NSWindow");
  // If any class is missing, nothing is replaced and the originals stay null.
  if (menuView == Nil || application == Nil || window == Nil) return;
  originalTrack = objc::replaceMethodKeepingTypes(menuView, "trackWithEvent:", &trackCountingMenus);
  originalNextEvent = objc::replaceMethodKeepingTypes(application, "nextEventMatchingMask:untilDate:inMode:dequeue:",
                                                      &nextEventOfOpenMenus);
  originalMouseLocation =
      objc::replaceMethodKeepingTypes(window, "mouseLocationOutsideOfEventStream", &mouseLocationOfOpenMenus);
}

bool aMenuIsOpen() { return depth > 0; }

void watchMenuTracking(void (*look)()) {
  std::vector<void (*)()>& looks = watchers();
  // A look that is already registered is not added again.
  if (std::find(looks.begin(), looks.end(), look) == looks.end()) looks.push_back(look);
}

}  // namespace macos
