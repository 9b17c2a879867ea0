#include "macos/LateMenuClicks.h"

#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/String.h"
#include "objc/ns/Window.h"

#include <string_view>

namespace macos {
namespace {

using ns::BOOL;
using NextEventFunction = id (*)(id, SEL, unsigned long long, id, id, BOOL);
using LocationFunction = objc::NSPoint (*)(id, SEL);

IMP originalTrack = nullptr;
IMP originalNextEvent = nullptr;
IMP originalMouseLocation = nullptr;

// Menus tracked now (a pop-up's may open while the menu bar's is tracked).
int tracking = 0;
// The button event last handed back to the queue behind a periodic event.
objc::Ref prefaced;
// While the tracking handles that periodic event: the button event whose
// place counts as the pointer's.
objc::Ref lookingAt;

constexpr std::string_view kTrackingMode = "NSEventTrackingRunLoopMode";
constexpr unsigned long long kPeriodicMask = 1ULL << ns::EventTypePeriodic;

bool isButton(objc::NSUInteger type) {
  switch (type) {
    case ns::EventTypeLeftMouseDown:
    case ns::EventTypeLeftMouseUp:
    case ns::EventTypeRightMouseDown:
    case ns::EventTypeRightMouseUp:
    case ns::EventTypeOtherMouseDown:
    case ns::EventTypeOtherMouseUp: return true;
    default: return false;
  }
}

// A press or release from the X server (the events the program makes for
// itself belong to no window) that has not had its periodic event yet.
bool needsAPeriodicEventFirst(id event) {
  const ns::Event button(event);
  return isButton(button.type()) && button.window() != nil && event != prefaced.get();
}

id nextEventAfterALook(id self, SEL selector, unsigned long long mask, id until, id mode, BOOL dequeue) {
  const auto next = objc::functionCast<NextEventFunction>(originalNextEvent);
  // The tracking asks for its next event once it has looked.
  lookingAt = objc::Ref();
  id event = next(self, selector, mask, until, mode, dequeue);
  if (tracking == 0 || event == nil || dequeue == NO || (mask & kPeriodicMask) == 0 || mode == nil) return event;
  return objc::runGuardedOr("menus: a click read late", event, [&]() -> id {
    if (ns::String(mode).text() != kTrackingMode || !needsAPeriodicEventFirst(event)) return event;
    prefaced = objc::Ref::retain(event);
    lookingAt = objc::Ref::retain(event);
    ns::Application(self).postEvent(event, /*atStart=*/true);
    return ns::Event::periodic().get();
  });
}

// Where the pointer is, in the window's base coordinates: where the button
// was while the tracking looks before taking it.
objc::NSPoint mouseLocationAtTheButton(id self, SEL selector) {
  const auto pointer = objc::functionCast<LocationFunction>(originalMouseLocation);
  if (!lookingAt) return pointer(self, selector);
  return objc::runGuardedOr("menus: where a click read late was", pointer(self, selector), [&] {
    const ns::Event button(lookingAt.get());
    const base::DoublePoint onScreen = ns::Window(button.window()).convertBaseToScreen(button.locationInWindow());
    return objc::toNative(ns::Window(self).convertScreenToBase(onScreen));
  });
}

BOOL trackCountingMenus(id self, SEL selector, id event) {
  struct Tracked {
    Tracked() { ++tracking; }
    ~Tracked() {
      if (--tracking > 0) return;
      prefaced = objc::Ref();
      lookingAt = objc::Ref();
    }
  } tracked;
  return objc::functionCast<BOOL (*)(id, SEL, id)>(originalTrack)(self, selector, event);
}

}  // namespace

void installLateMenuClicks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class menuView = objc::classNamed("NSMenuView");
  Class application = objc::classNamed("NSApplication");
  Class window = objc::classNamed("NSWindow");
  if (menuView == Nil || application == Nil || window == Nil) return;
  originalTrack = objc::replaceMethodKeepingTypes(menuView, "trackWithEvent:", &trackCountingMenus);
  originalNextEvent = objc::replaceMethodKeepingTypes(application, "nextEventMatchingMask:untilDate:inMode:dequeue:",
                                                      &nextEventAfterALook);
  originalMouseLocation =
      objc::replaceMethodKeepingTypes(window, "mouseLocationOutsideOfEventStream", &mouseLocationAtTheButton);
}

}  // namespace macos
