#include "macos/MenuEscape.h"

#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Process.h"
#include "objc/ns/String.h"

#include <string_view>

namespace macos {
namespace {

using ns::BOOL;

IMP originalTrack = nullptr;
IMP originalNextEvent = nullptr;

// The menu whose tracking runs now (the outermost; submenus are tracked
// inside it), and whether Escape ended it.
id trackedView = nil;
bool escaped = false;

constexpr unsigned long long kKeyEventsMask =
    (1ULL << ns::EventTypeKeyDown) | (1ULL << ns::EventTypeKeyUp);
constexpr std::string_view kTrackingMode = "NSEventTrackingRunLoopMode";
constexpr std::string_view kEscape = "\x1b";

using NextEventFunction = id (*)(id, SEL, unsigned long long, id, id, BOOL);

// Takes every row out of the highlight, from the tracked menu down through
// the submenus open beside it, so that the end of tracking chooses none, and
// closes those submenus.
void closeWithoutChoice(const ns::MenuView& root) {
  for (ns::Menu menu = root.menu(); menu; menu = menu.attachedMenu()) {
    menu.menuRepresentation().setHighlightedItemIndex(-1);
  }
  root.detachSubmenu();
}

// Takes the key events waiting in the queue; true when one was Escape.
bool takeKeysFindingEscape(id application, SEL selector, id mode) {
  bool found = false;
  const auto next = objc::functionCast<NextEventFunction>(originalNextEvent);
  const ns::Date now = ns::Date::distantPast();
  while (id key = next(application, selector, kKeyEventsMask, now.get(), mode, YES)) {
    const ns::Event event(key);
    if (event.type() == ns::EventTypeKeyDown && event.characters() == kEscape) found = true;
  }
  return found;
}

// The tracking loop ends at a button's release: once Escape was pressed it
// gets releases until it has ended.
id releaseEndingTracking() {
  return ns::Event::mouse(ns::EventTypeLeftMouseUp, {}, 0).get();
}

id nextEventClosingOnEscape(id self, SEL selector, unsigned long long mask, id until, id mode, BOOL dequeue) {
  const auto next = objc::functionCast<NextEventFunction>(originalNextEvent);
  if (trackedView == nil || mode == nil || dequeue == NO || ns::String(mode).text() != kTrackingMode) {
    return next(self, selector, mask, until, mode, dequeue);
  }
  if (!escaped) {
    objc::runGuarded("menus: closing an open menu on Escape", [&] {
      objc::guarded([&] {
        if (!takeKeysFindingEscape(self, selector, mode)) return;
        escaped = true;
        closeWithoutChoice(ns::MenuView(trackedView));
      });
    });
  }
  if (escaped) return releaseEndingTracking();
  return next(self, selector, mask, until, mode, dequeue);
}

BOOL trackClosingOnEscape(id self, SEL selector, id event) {
  const auto track = objc::functionCast<BOOL (*)(id, SEL, id)>(originalTrack);
  if (trackedView != nil) return track(self, selector, event);
  trackedView = self;
  escaped = false;
  struct EndOfTracking {
    ~EndOfTracking() {
      trackedView = nil;
      escaped = false;
    }
  } end;
  return track(self, selector, event);
}

}  // namespace

void installMenuEscape() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class menuView = objc::classNamed("NSMenuView");
  Class application = objc::classNamed("NSApplication");
  if (menuView == Nil || application == Nil) return;
  originalTrack = objc::addOrReplaceMethod(menuView, "trackWithEvent:", &trackClosingOnEscape);
  originalNextEvent = objc::replaceMethodKeepingTypes(application, "nextEventMatchingMask:untilDate:inMode:dequeue:",
                                                      &nextEventClosingOnEscape);
}

}  // namespace macos
