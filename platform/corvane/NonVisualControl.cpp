/*
 * Ties each opened non-visual control to its native window, so that the window's will-close
 * notification closes the control. Open records a weak reference to the control under its window
 * in a process-wide map. The first time a window appears, Open also subscribes one shared observer
 * to that window's close; the observer is built lazily on first use. The notification handler
 * takes the window's list out of the map and closes each control that is still alive. A window
 * deallocated without closing drops its entry and its subscription. Open needs the control to be
 * held by a shared pointer already, since it calls shared_from_this.
 */
#include "NonVisualControl.h"

#include "TopLevelGuard.h"
#include "WindowObject.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/NotificationCenter.h"
#include "macos/WindowDeallocation.h"

#include <unordered_map>
#include <vector>

namespace crv {
namespace {

// The open non-visual controls of each native window, closed with it.
std::unordered_map<id, std::vector<std::weak_ptr<NonVisualControl>>>& openControls() {
  static std::unordered_map<id, std::vector<std::weak_ptr<NonVisualControl>>> controls;
  return controls;
}

// The list is moved out and its entry erased before any Close runs, so a Close that opens controls
// in the same window cannot alter the vector being walked. Each Close is guarded on its own, so
// one that throws does not skip the rest.
void windowWillClose(id, SEL, id notification) {
  runGuarded([notification] {
    auto found = openControls().find(ns::Notification(notification).object());
    if (found == openControls().end()) return;
    std::vector<std::weak_ptr<NonVisualControl>> controls = std::move(found->second);
    openControls().erase(found);
    for (const auto& weak : controls) {
      if (auto control = weak.lock()) runGuarded([&] { control->Close(); });
    }
  });
}

constexpr const char* kWillClose = "NSWindowWillCloseNotification";

ns::CenterObserver& closingObserver() {
  static ns::CenterObserver observer;
  return observer;
}

// A window released without closing takes its entries with it.
void forgetWindow(id window) {
  // erase returns 0 for a window with no entry, which was never subscribed, so only subscribed
  // windows are unsubscribed.
  if (openControls().erase(window) != 0) closingObserver().stopObserving(kWillClose, window);
}

// Subscribes the one closing observer to the window's close, once per window.
void closeWithWindow(id nativeWindow, std::weak_ptr<NonVisualControl> control) {
  ns::CenterObserver& observer = closingObserver();
  // An empty observer marks the first call; the closer class and the deallocation hook are set up
  // just then.
  if (!observer) {
    Class cls = objc::ClassBuilder("CRVNonVisualControlCloser", "NSObject")
                    .method("windowWillClose:", &windowWillClose)
                    .build();
    observer = ns::CenterObserver(objc::Ref::adopt(objc::allocInit(cls)));
    macos::forgetWindowsWhenDeallocated(&forgetWindow);
  }
  // added is true only for a window's first control, so each window is subscribed once however
  // many controls it gets.
  auto [entry, added] = openControls().try_emplace(nativeWindow);
  entry->second.push_back(std::move(control));
  if (added) observer.observe(objc::sel("windowWillClose:"), kWillClose, nativeWindow);
}

}  // namespace

NonVisualControl::NonVisualControl(Window& window) : Control(window) {}

void NonVisualControl::Open() {
  // A second Open does nothing, so the control is never listed twice.
  if (opened_) return;
  opened_ = true;
  if (Window* window = parentWindow(); window != nullptr && window->native() != nil) {
    closeWithWindow(window->native(), std::static_pointer_cast<NonVisualControl>(shared_from_this()));
  }
  Event_Open();
}

void NonVisualControl::Close() {
  if (!opened_ || closed_) return;
  closed_ = true;
  Event_Close();
}

}  // namespace crv
