/*
 * Wraps NSWindow's setDelegate: so that GNUstep's own setter runs first. The new delegate is then
 * added as an observer of each notification in kLeftOut whose selector it responds to, with the
 * window as the notification's object. A nil delegate subscribes to nothing.
 */
#include "macos/WindowDelegateNotifications.h"

#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/NotificationCenter.h"

namespace macos {
namespace {

struct Subscription {
  const char* selector;
  const char* notification;
};

// Pairs each delegate selector with the notification that should call it.
constexpr Subscription kLeftOut[] = {
    {"windowDidChangeOcclusionState:", "NSWindowDidChangeOcclusionStateNotification"},
    {"windowWillEnterFullScreen:", "NSWindowWillEnterFullScreenNotification"},
    {"windowDidEnterFullScreen:", "NSWindowDidEnterFullScreenNotification"},
    {"windowWillExitFullScreen:", "NSWindowWillExitFullScreenNotification"},
    {"windowDidExitFullScreen:", "NSWindowDidExitFullScreenNotification"},
    {"windowWillStartLiveResize:", "NSWindowWillStartLiveResizeNotification"},
    {"windowDidEndLiveResize:", "NSWindowDidEndLiveResizeNotification"},
};

IMP gnustepSetDelegate = nullptr;

// GNUstep's own setter first: it takes the earlier delegate off every
// notification of this window, these ones included.
void setDelegate(id self, SEL selector, id delegate) {
  objc::functionCast<void (*)(id, SEL, id)>(gnustepSetDelegate)(self, selector, delegate);
  if (delegate == nil) return;
  objc::runGuarded("window delegate notifications: subscribing the delegate", [&] {
    objc::AutoreleasePool pool;
    const ns::NotificationCenter center = ns::NotificationCenter::defaultCenter();
    for (const Subscription& s : kLeftOut) {
      // Observing with the window as object limits the delegate to this window's notifications.
      if (objc::respondsTo(delegate, s.selector)) center.addObserver(delegate, objc::sel(s.selector), s.notification, self);
    }
  });
}

}  // namespace

void installWindowDelegateNotifications() {
  if (gnustepSetDelegate != nullptr) return;
  Class windowClass = objc::classNamed("NSWindow");
  Method method = class_getInstanceMethod(windowClass, objc::sel("setDelegate:"));
  // Nothing is stored when NSWindow has no setDelegate:, so a later call tries again.
  if (method == nullptr) return;
  gnustepSetDelegate = method_getImplementation(method);
  objc::addOrReplaceMethod(windowClass, "setDelegate:", &setDelegate);
}

}  // namespace macos
