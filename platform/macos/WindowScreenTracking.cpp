// Tells windows when they land on another display: GNUstep does not post
// NSWindowDidChangeScreenNotification, the program's windows wait for it.
#include "macos/DisplayState.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace macos::detail {
namespace {

// The display each window was last seen on (0 = none), by window.
std::unordered_map<id, std::uint32_t>& lastDisplays() {
  static std::unordered_map<id, std::uint32_t> displays;
  return displays;
}

std::uint32_t displayOf(id window) { return displayIdOfScreen(objc::send(window, "screen")); }

void postIfMoved(id window) {
  const std::uint32_t now = displayOf(window);
  auto [entry, added] = lastDisplays().try_emplace(window, now);
  if (added || entry->second == now) return;
  entry->second = now;
  id center = objc::send(objc::classObject("NSNotificationCenter"), "defaultCenter");
  objc::send<void, id, id>(center, "postNotificationName:object:",
                           objc::nsString("NSWindowDidChangeScreenNotification"), window);
}

void windowMovedOrResized(id, SEL, id notification) {
  try {
    id window = objc::send(notification, "object");
    if (window != nil && objc::isKindOf(window, "NSWindow")) postIfMoved(window);
  } catch (...) {
    std::fprintf(stderr, "window screen tracking: unexpected failure\n");
  }
}

void windowClosing(id, SEL, id notification) { lastDisplays().erase(objc::send(notification, "object")); }

void screensChanged(id, SEL, id) {
  try {
    objc::AutoreleasePool pool;
    std::vector<id> windows;
    for (const auto& [window, display] : lastDisplays()) windows.push_back(window);
    for (id window : windows) postIfMoved(window);
  } catch (...) {
    std::fprintf(stderr, "window screen tracking: unexpected failure\n");
  }
}

}  // namespace

void startWindowScreenTracking() {
  static objc::Ref observer;
  if (observer) return;
  Class observerClass = objc::ClassBuilder("SKWindowScreenTracker", "NSObject")
                            .method("windowMovedOrResized:", &windowMovedOrResized, "v@:@")
                            .method("windowClosing:", &windowClosing, "v@:@")
                            .method("screensChanged:", &screensChanged, "v@:@")
                            .build();
  observer = objc::Ref::adopt(objc::allocInit(class_getName(observerClass)));
  objc::AutoreleasePool pool;
  id center = objc::send(objc::classObject("NSNotificationCenter"), "defaultCenter");
  auto observe = [&](const char* selector, const char* name) {
    objc::send<void, id, SEL, id, id>(center, "addObserver:selector:name:object:", observer.get(), objc::sel(selector),
                                      objc::nsString(name), nil);
  };
  observe("windowMovedOrResized:", "NSWindowDidMoveNotification");
  observe("windowMovedOrResized:", "NSWindowDidResizeNotification");
  // Every visible window updates after each pass of the event loop: that is
  // where windows are first seen, and where moves without a notice show.
  observe("windowMovedOrResized:", "NSWindowDidUpdateNotification");
  observe("windowClosing:", "NSWindowWillCloseNotification");
  observe("screensChanged:", "NSApplicationDidChangeScreenParametersNotification");
}

}  // namespace macos::detail
