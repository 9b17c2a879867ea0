/*
 * After each miniaturize:, moves any visible miniwindow or icon window that lies outside every
 * display to the bottom of the main display. It can also register a default so that an EWMH window
 * manager does the minimizing.
 */
#include "macos/WindowManagerMinimizing.h"

#include "macos/XQueries.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Runtime.h"
#include "objc/ns/Application.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Screen.h"
#include "objc/ns/UserDefaults.h"
#include "objc/ns/Window.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace macos {
namespace {

IMP originalMiniaturize = nullptr;

bool isIcon(const ns::Window& window) {
  return window.isVisible() && (window.isKindOf("NSMiniWindow") || window.isKindOf("NSIconWindow"));
}

bool onSomeDisplay(const base::DoubleRect& frame, const ns::Array& screens) {
  for (unsigned long i = 0; i < screens.count(); ++i) {
    const base::DoubleRect display = ns::Screen(screens.objectAt(i)).frame();
    // True only when the frame lies wholly inside one screen; a frame straddling two screens
    // counts as on no display.
    if (frame.x() >= display.x() && frame.y() >= display.y() && frame.x() + frame.width() <= display.x() + display.width() &&
        frame.y() + frame.height() <= display.y() + display.height()) {
      return true;
    }
  }
  return false;
}

// Each icon on no display goes to the first free place along the bottom of
// the main display, left to right.
void placeIconsOnADisplay() {
  const ns::Array screens = ns::Screen::screens();
  if (screens.count() == 0) return;
  // The first screen's visibleFrame, whose origin is its bottom left corner in AppKit coordinates.
  const base::DoubleRect bottom = ns::Screen(screens.objectAt(0)).visibleFrame();
  const ns::Array windows = ns::Application::shared().windows();
  std::vector<base::DoubleRect> taken;
  std::vector<ns::Window> astray;
  for (unsigned long i = 0; i < windows.count(); ++i) {
    const ns::Window window(windows.objectAt(i));
    if (!isIcon(window)) continue;
    if (onSomeDisplay(window.frame(), screens)) {
      taken.push_back(window.frame());
    } else {
      astray.push_back(window);
    }
  }
  for (const ns::Window& icon : astray) {
    base::DoubleRect place = icon.frame();
    place.origin = {bottom.x(), bottom.y()};
    // Steps right by the icon's own width past each overlap. For example, with 64-wide icons and
    // one already at the bottom left, the next goes to x 64. Once past the right edge the loop
    // stops and the icon is put there anyway.
    while (place.x() + place.width() <= bottom.x() + bottom.width() &&
           std::any_of(taken.begin(), taken.end(), [&](const base::DoubleRect& other) { return other.intersects(place); })) {
      place.origin.x += place.width();
    }
    icon.setFrame(place, true);
    // Recorded so the next icon that is off every display does not land on it.
    taken.push_back(place);
  }
}

void miniaturize(id self, SEL selector, id sender) {
  // Placement runs after GNUstep's own miniaturize: has made or shown the icon.
  objc::functionCast<void (*)(id, SEL, id)>(originalMiniaturize)(self, selector, sender);
  objc::runGuarded("minimising: placing the icon", [] { placeIconsOnADisplay(); });
}

}  // namespace

void letWindowManagerMinimize(::Display* display) {
  if (display == nullptr || !ewmhWindowManagerRuns(display)) return;
  objc::AutoreleasePool pool;
  const ns::MutableDictionary settings = ns::MutableDictionary::make();
  // As text: some GNUstep versions read the setting as a string first.
  settings.setObject(ns::String::make("NO").get(), "GSAppOwnsMiniwindow");
  // Registered defaults lie beneath values the user has set, so a user's own GSAppOwnsMiniwindow
  // still wins.
  ns::UserDefaults::standard().registerDefaults(settings);
}

void installMiniWindowPlacement() {
  static bool installed = false;
  if (installed) return;
  // Marked installed even when NSWindow is not found, so no later call retries.
  installed = true;
  if (Class windowClass = objc::classNamed("NSWindow")) {
    originalMiniaturize = objc::replaceMethodKeepingTypes(windowClass, "miniaturize:", &miniaturize);
  }
}

}  // namespace macos
