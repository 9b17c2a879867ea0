#include "macos/MenuEscape.h"

#include "objc/CallbackGuard.h"
#include "objc/ExceptionGuard.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Process.h"

#include <string_view>

namespace macos {
namespace {

constexpr unsigned long long kKeyEventsMask = (1ULL << ns::EventTypeKeyDown) | (1ULL << ns::EventTypeKeyUp);
constexpr std::string_view kEscape = "\x1b";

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
bool takeKeysFindingEscape(const MenuTrackingEvents& events) {
  bool found = false;
  const ns::Date now = ns::Date::distantPast();
  while (id key = events.take(kKeyEventsMask, now.get())) {
    const ns::Event event(key);
    if (event.type() == ns::EventTypeKeyDown && event.characters() == kEscape) found = true;
  }
  return found;
}

// The tracking loop ends at a button's release.
id releaseEndingTracking() { return ns::Event::mouse(ns::EventTypeLeftMouseUp, {}, 0).get(); }

}  // namespace

id MenuEscape::releaseOnceEscaped(const MenuTrackingEvents& events) {
  if (!escaped_) {
    objc::runGuarded("menus: closing an open menu on Escape", [&] {
      objc::guarded([&] {
        if (!takeKeysFindingEscape(events)) return;
        escaped_ = true;
        closeWithoutChoice(ns::MenuView(menuView_));
      });
    });
  }
  return escaped_ ? releaseEndingTracking() : nil;
}

}  // namespace macos
