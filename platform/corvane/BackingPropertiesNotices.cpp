/*
 * Keeps a map from each native window to the backing scale factor it was last seen at, and sends
 * viewDidChangeBackingProperties through a window's view tree when a screen change gives it a
 * different scale. One observer object, built once, routes three window notifications: an update
 * records a window's first scale, a screen change compares and stores the new one, and a close
 * erases the entry. A deallocation hook erases it too, so the map keeps no entry for a freed
 * window.
 */
#include "BackingPropertiesNotices.h"

#include "TopLevelGuard.h"
#include "ViewTree.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"
#include "macos/WindowDeallocation.h"

#include <unordered_map>

namespace crv {
namespace {

// The scale each window was last seen at.
std::unordered_map<id, double>& lastScales() {
  static std::unordered_map<id, double> scales;
  return scales;
}

// A backing scale factor of zero or less is treated as 1.
double scaleOf(id window) {
  const double scale = ns::Screen(ns::Window(window).screen()).backingScaleFactor();
  return scale > 0 ? scale : 1;
}

void windowChangedScreen(id, SEL, id notification) {
  runGuarded([notification] {
    id window = ns::Notification(notification).object();
    if (window == nil || !objc::isKindOf(window, "NSWindow")) return;
    const double scale = scaleOf(window);
    // A window seen here for the first time only records its scale. A notice goes out only when a
    // known window's scale differs, e.g. 1 recorded before and 2 now.
    auto [entry, added] = lastScales().try_emplace(window, scale);
    if (added || entry->second == scale) return;
    entry->second = scale;
    sendToViewTree(ns::Window(window).contentView().get(), "viewDidChangeBackingProperties");
  });
}

// Windows are first seen when they update after a pass of the event loop.
void windowUpdated(id, SEL, id notification) {
  runGuarded([notification] {
    id window = ns::Notification(notification).object();
    if (window != nil && !lastScales().contains(window)) lastScales().emplace(window, scaleOf(window));
  });
}

void windowClosing(id, SEL, id notification) { lastScales().erase(ns::Notification(notification).object()); }

void forgetBackingWindow(id window) { lastScales().erase(window); }

}  // namespace

void startBackingPropertiesNotices() {
  static ns::CenterObserver observer;
  // The static observer makes every call after the first return at once.
  if (observer) return;
  macos::forgetWindowsWhenDeallocated(&forgetBackingWindow);
  Class observerClass = objc::ClassBuilder("CRVBackingPropertiesObserver", "NSObject")
                            .method("windowChangedScreen:", &windowChangedScreen)
                            .method("windowUpdated:", &windowUpdated)
                            .method("windowClosing:", &windowClosing)
                            .build();
  observer = ns::CenterObserver(objc::Ref::adopt(objc::allocInit(observerClass)));
  observer.observe(objc::sel("windowChangedScreen:"), "NSWindowDidChangeScreenNotification");
  observer.observe(objc::sel("windowUpdated:"), "NSWindowDidUpdateNotification");
  observer.observe(objc::sel("windowClosing:"), "NSWindowWillCloseNotification");
}

}  // namespace crv
