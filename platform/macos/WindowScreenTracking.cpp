// Tells windows when they land on another display. GNUstep announces it
// (NSWindowDidChangeScreenNotification) only when a window moves; a resize
// across displays or a change of the display list is announced here.
#include "macos/DisplayState.h"
#include "macos/WindowDeallocation.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

extern "C" {
extern id NSApp;
}

namespace macos::detail {
namespace {

// The display each window was last announced on (0 = none), by window.
std::unordered_map<id, std::uint32_t>& lastDisplays() {
  static std::unordered_map<id, std::uint32_t> displays;
  return displays;
}

std::uint32_t displayOf(id window) { return displayIdOfScreen(ns::Window(window).screen()); }

void postIfMoved(id window) {
  // A window seen for the first time was last on the display GNUstep keeps
  // for it (the one it started on, or where its last move took it), unless
  // it started before the display services.
  const std::uint32_t kept = displayIdOfScreen(storedWindowScreen(window));
  const std::uint32_t now = displayOf(window);
  const auto entry = lastDisplays().try_emplace(window, kept != 0 ? kept : now).first;
  if (entry->second == now) return;
  entry->second = now;
  ns::NotificationCenter::defaultCenter().post("NSWindowDidChangeScreenNotification", window);
}

id windowOf(id notification) {
  id window = ns::Notification(notification).object();
  return window != nil && objc::isKindOf(window, "NSWindow") ? window : nil;
}

void windowResizedOrUpdated(id, SEL, id notification) {
  objc::runGuarded("window screen tracking: a window resized or updated", [&] {
    if (id window = windowOf(notification)) postIfMoved(window);
  });
}

// Whoever announced the change (GNUstep for a move, or this file), the
// window's display is known from now on.
void windowChangedScreen(id, SEL, id notification) {
  objc::runGuarded("window screen tracking: a window changed display", [&] {
    if (id window = windowOf(notification)) lastDisplays()[window] = displayOf(window);
  });
}

void windowClosing(id, SEL, id notification) {
  objc::runGuarded("window screen tracking: a window closing",
                   [&] { lastDisplays().erase(ns::Notification(notification).object()); });
}

// A window released without closing (an alert panel) goes from the table
// too: the next change of the display list would message it.
void forgetWindow(id window) { lastDisplays().erase(window); }

void screensChanged(id, SEL, id) {
  objc::runGuarded("window screen tracking: the display list changed", [&] {
    objc::AutoreleasePool pool;
    std::vector<id> windows;
    for (const auto& [window, display] : lastDisplays()) windows.push_back(window);
    for (id window : windows) postIfMoved(window);
  });
}

// GNUstep's own reaction to a new display list: the display services have
// placed every window already (see windowsFollowTheirDisplays).
void keepWindowWhereItIs(id, SEL, id) {}

// GNUstep keeps each picture it has drawn once in a window that is never
// shown (an image cache, GSCacheW) and copies from there ever after. Such a
// window lies at the root's bottom-left corner, on no display a user sees.
// It must never be placed: GNUstep's X back end remembers a window's size
// only from its own placements, so it takes the first placement of a window
// for a resize and gives the window a new, empty surface, which a cache never
// draws again: every picture kept there (icons, a check box's box, any
// picture drawn into an image) would come out blank from then on.
bool isImageCache(const ns::Window& window) { return window.isKindOf("GSCacheW"); }

// The window keeps its place below the top edge of its display, which may
// have moved; a window whose display is gone goes to the main display.
void followDisplay(id window) {
  const objc::Ref previous = objc::Ref::retain(storedWindowScreen(window));
  const std::uint32_t display = displayIdOfScreen(previous.get());
  const ns::Window native(window);
  if (display == 0 || isImageCache(native)) {
    (void)native.screen();  // not placed: only its stored screen is brought up to date
    return;
  }
  const ns::Array screens = ns::Screen::screens();
  id next = screens.count() > 0 ? screens.objectAt(0) : nil;
  for (id screen : screens) {
    if (displayIdOfScreen(screen) == display) next = screen;
  }
  storeWindowScreen(window, next);
  if (next == nil || next == previous.get() || native.isKindOf("NSMiniWindow")) return;
  const base::DoubleRect before = ns::Screen(previous.get()).frame();
  const base::DoubleRect after = ns::Screen(next).frame();
  base::DoubleRect frame = native.frame();
  frame.origin.x += after.x() - before.x();
  frame.origin.y += after.maxY() - before.maxY();
  // Placed even when the frame's numbers stay the same: the root may have
  // changed height, which moves the window on the X server. GNUstep's own
  // placement, where it has one, skips the comparison that setFrame: makes.
  if (native.respondsTo("_applyFrame:")) {
    native.applyFrame(frame);
  } else {
    native.setFrame(frame, true);
  }
}

}  // namespace

void startWindowScreenTracking() {
  static ns::CenterObserver observer;
  if (observer) return;
  // GNUstep moves every window along with its screen when the display list
  // changes, finding the screen again by its number, which all of ours share:
  // every window would follow the main display.
  objc::addOrReplaceMethod(objc::classNamed("NSWindow"), "applicationDidChangeScreenParameters:",
                           &keepWindowWhereItIs);
  forgetWindowsWhenDeallocated(&forgetWindow);
  Class observerClass = objc::ClassBuilder("SKWindowScreenTracker", "NSObject")
                            .method("windowResizedOrUpdated:", &windowResizedOrUpdated)
                            .method("windowChangedScreen:", &windowChangedScreen)
                            .method("windowClosing:", &windowClosing)
                            .method("screensChanged:", &screensChanged)
                            .build();
  observer = ns::CenterObserver(objc::Ref::adopt(objc::allocInit(observerClass)));
  // A move is GNUstep's to announce: it compares the window's screen before
  // and after, and -screen keeps the one it compares against up to date.
  observer.observe(objc::sel("windowChangedScreen:"), "NSWindowDidChangeScreenNotification");
  observer.observe(objc::sel("windowResizedOrUpdated:"), "NSWindowDidResizeNotification");
  // Every visible window updates after each pass of the event loop: that is
  // where windows are first seen.
  observer.observe(objc::sel("windowResizedOrUpdated:"), "NSWindowDidUpdateNotification");
  observer.observe(objc::sel("windowClosing:"), "NSWindowWillCloseNotification");
  observer.observe(objc::sel("screensChanged:"), "NSApplicationDidChangeScreenParametersNotification");
}

void windowsFollowTheirDisplays() {
  objc::AutoreleasePool pool;
  // None before the application exists.
  const ns::Application application(NSApp);
  if (!application) return;
  for (id window : application.windows()) {
    objc::runGuarded("window screen tracking: a window following its display", [&] { followDisplay(window); });
  }
}

}  // namespace macos::detail
