/*
 * Keeps two retained button events for the menu tracking filter. trackingBegins and periodicFirst
 * record the event whose place the tracking's next look counts as the pointer's, pointerIn gives
 * that place in a window's coordinates, and looked clears it. prefaced_ marks the event put back
 * behind a periodic event, so that it passes when it is taken again.
 */
#include "macos/LateMenuClicks.h"

#include "objc/CallbackGuard.h"
#include "objc/ns/Application.h"
#include "objc/ns/Window.h"

namespace macos {
namespace {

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

// A press or release from the X server: the events the program makes for
// itself belong to no window.
bool fromTheXServer(id event) {
  const ns::Event button(event);
  // Button events with no window are the ones the program posts itself, so no periodic event is
  // put before them.
  return isButton(button.type()) && button.window() != nil;
}

}  // namespace

void LateMenuClicks::trackingBegins(id event) {
  lookingAt_ = objc::Ref();
  if (event == nil) return;
  objc::runGuarded("menus: where the press that opened a menu was", [&] {
    if (fromTheXServer(event)) lookingAt_ = objc::Ref::retain(event);
  });
}

id LateMenuClicks::periodicFirst(const MenuTrackingEvents& events, id event) {
  return objc::runGuardedOr("menus: a click read late", event, [&]() -> id {
    // The event handed back last time passes on as it is; without this check, each time it was
    // taken it would be posted again, and the tracking would only ever see periodic events.
    if (event == prefaced_.get() || !fromTheXServer(event)) return event;
    prefaced_ = objc::Ref::retain(event);
    lookingAt_ = objc::Ref::retain(event);
    ns::Application(events.application()).postEvent(event, /*atStart=*/true);
    return ns::Event::periodic().get();
  });
}

std::optional<objc::NSPoint> LateMenuClicks::pointerIn(id window) const {
  if (!lookingAt_) return std::nullopt;
  return objc::runGuardedOr("menus: where a click read late was", std::optional<objc::NSPoint>(), [&] {
    const ns::Event button(lookingAt_.get());
    // The click's place is relative to its own window; going through screen coordinates counts it
    // in `window`, such as a press on the menu bar counted in a submenu's window.
    const base::DoublePoint onScreen = ns::Window(button.window()).convertBaseToScreen(button.locationInWindow());
    return std::optional<objc::NSPoint>(objc::toNative(ns::Window(window).convertScreenToBase(onScreen)));
  });
}

}  // namespace macos
