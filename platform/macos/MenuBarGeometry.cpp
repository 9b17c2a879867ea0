#include "macos/MenuBarGeometry.h"

#include "macos/DisplayState.h"
#include "macos/Displays.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/Application.h"
#include "objc/ns/Menu.h"
#include "objc/ns/Window.h"

#include <optional>

extern "C" {
extern id NSApp;
}

namespace macos {
namespace {

IMP gnustepMenuBarHeight = nullptr;
IMP gnustepSetGeometry = nullptr;
bool barShown = false;

float ownMenuBarHeight(id self, SEL selector) {
  return objc::functionCast<float (*)(id, SEL)>(gnustepMenuBarHeight)(self, selector);
}

// +[NSMenuView menuBarHeight], which GNUstep reads for the bar's window and
// its rows.
float menuBarHeight(id self, SEL selector) {
  const std::optional<double> declared = objc::runGuardedOr<std::optional<double>>(
      "menu bar height", std::nullopt, [] { return declaredMenuBarHeight(currentDisplayLayout()); });
  return declared ? static_cast<float>(*declared) : ownMenuBarHeight(self, selector);
}

// Puts a menu bar's window at the top-left corner of the main display.
void placeOnMainDisplay(ns::Menu menu) {
  const DisplayLayout& layout = currentDisplayLayout();
  const ns::Window window = menu.window();
  const std::optional<base::DoubleRect> bar = menuBarFrame(layout, window.frame().height());
  if (!bar) return;
  menu.nestedSetFrameOrigin(layout.toBottomLeft(*bar).origin);
}

// -[NSMenu _setGeometry], GNUstep's placement of a menu's window when it is
// first shown, which puts a menu bar at the root's left edge.
void setGeometry(id self, SEL selector) {
  objc::functionCast<void (*)(id, SEL)>(gnustepSetGeometry)(self, selector);
  objc::runGuarded("menu bar: placing it on the main display", [&] {
    const ns::Menu menu(self);
    if (!menu.menuRepresentation().isHorizontal()) return;
    placeOnMainDisplay(menu);
    if (barShown) return;
    barShown = true;
    detail::menuBarShown();
  });
}

}  // namespace

void installMenuBarGeometry() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Class menuViewMeta = object_getClass(objc::classObject("NSMenuView"));
  if (menuViewMeta != Nil) {
    gnustepMenuBarHeight = objc::replaceMethodKeepingTypes(menuViewMeta, "menuBarHeight", &menuBarHeight);
  }
  gnustepSetGeometry = objc::replaceMethodKeepingTypes(objc::classNamed("NSMenu"), "_setGeometry", &setGeometry);
}

double shownMenuBarHeight() {
  if (!barShown || gnustepMenuBarHeight == nullptr) return 0;
  return ownMenuBarHeight(objc::classObject("NSMenuView"), objc::sel("menuBarHeight"));
}

void fitMenuBarToDisplays() {
  objc::runGuarded("menu bar: fitting it to the displays", [] {
    objc::AutoreleasePool pool;
    const ns::Application application(NSApp);
    if (!application || gnustepMenuBarHeight == nullptr) return;
    const ns::Menu menu(application.mainMenu());
    const ns::MenuView bar = menu.menuRepresentation();
    if (!menu || !bar.isHorizontal()) return;
    const std::optional<base::DoubleRect> frame =
        menuBarFrame(currentDisplayLayout(), ns::MenuView::menuBarHeight());
    if (!frame) return;
    // GNUstep's bar is as wide as its view, which it sized once.
    bar.setFrame({0, 0, frame->width(), frame->height()});
    bar.setNeedsSizing(true);
    menu.sizeToFit();
    placeOnMainDisplay(menu);
  });
}

}  // namespace macos
