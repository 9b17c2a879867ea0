#include "NativeMenuPopUp.h"

#include "corvane/TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Menu.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <dlfcn.h>

#include <exception>

namespace Pelkit {
namespace {

// The item chosen in the last pop-up; kept until the next one starts.
objc::Ref& lastChosenItem() {
  static objc::Ref item;
  return item;
}

// The menu announces the item whose action it is about to send.
void menuWillSendAction(id, SEL, id notification) {
  crv::runGuarded([&] {
    objc::AutoreleasePool pool;
    const ns::Dictionary info(ns::Notification(notification).userInfo());
    id item = info.objectForKey("MenuItem");
    if (item != nil) lastChosenItem() = objc::Ref::retain(item);
  });
}

id willSendActionName() {
  // The notification's name is the native library's exported constant.
  static id name = [] {
    auto* symbol = static_cast<id*>(dlsym(RTLD_DEFAULT, "NSMenuWillSendActionNotification"));
    return symbol != nullptr ? *symbol : objc::nsString("NSMenuWillSendActionNotification");
  }();
  return name;
}

id choiceObserver() {
  static objc::Ref observer = [] {
    objc::ClassBuilder("KitMenuChoiceObserver", "NSObject").method("menuWillSendAction:", &menuWillSendAction).build();
    return objc::Ref::adopt(objc::allocInit("KitMenuChoiceObserver"));
  }();
  return observer.get();
}

// How far above the menu's top-left corner the point must lie for the row of
// `item` to open at it, in the menu's points.
double rowOffsetFromTop(const ns::Menu& menu, id item) {
  const ns::NSInteger index = menu.indexOf(ns::MenuItem(item));
  const ns::MenuView menuView = menu.menuRepresentation();
  if (index < 0 || !menuView) return 0;
  menuView.sizeToFit();
  const base::DoubleRect row = menuView.rectOfItemAt(index);
  const base::DoubleRect bounds = menuView.bounds();
  return menuView.isFlipped() ? row.y() - bounds.y() : bounds.maxY() - row.maxY();
}

objc::BOOL popUpMenu(id self, SEL, id positioningItem, objc::NSPoint location, id view) {
  return crv::runGuardedOr<objc::BOOL>(NO, [&]() -> objc::BOOL {
    objc::AutoreleasePool pool;
    lastChosenItem().reset();
    const ns::NotificationCenter center = ns::NotificationCenter::defaultCenter();
    center.addObserver(choiceObserver(), objc::sel("menuWillSendAction:"), willSendActionName(), nil);
    const ns::Window window(ns::View(view).window());
    const base::DoublePoint inWindow = ns::View(view).convertPointToView(objc::fromNative(location), nil);
    const ns::Menu menu(self);
    base::DoublePoint onScreen = window.convertBaseToScreen(inWindow);
    // The positioning row, not the menu's top edge, goes to the point.
    if (positioningItem != nil) onScreen.y += rowOffsetFromTop(menu, positioningItem);
    id event = ns::Event::mouse(ns::EventTypeRightMouseDown, inWindow, window.windowNumber()).get();
    try {
      objc::guarded([&] {
        // The context-menu display opens the menu under the pointer: open
        // it, move it to the point, then track the choice.
        menu.displayTransient();
        menu.window().setFrameTopLeftPoint(onScreen);
        menu.menuRepresentation().mouseDown(event);
        menu.closeTransient();
      });
    } catch (...) {
      center.removeObserver(choiceObserver());
      throw;
    }
    center.removeObserver(choiceObserver());
    return lastChosenItem() ? YES : NO;
  });
}

// The item of this menu that holds the last choice: the chosen item itself
// or the item whose submenu leads to it.
id highlightedItem(id self, SEL) {
  ns::MenuItem item(lastChosenItem().get());
  ns::Menu menu = item.menu();
  while (menu && menu.get() != self) {
    const ns::Menu parent = menu.supermenu();
    if (!parent) return nil;
    const ns::NSInteger index = parent.indexOfItemWithSubmenu(menu);
    if (index < 0) return nil;
    item = parent.itemAt(index);
    menu = parent;
  }
  return menu.get() == self ? item.get() : nil;
}

}  // namespace

void ensureNativeMenuPopUp() {
  static const bool installed = [] {
    Class menuClass = objc::classNamed("NSMenu");
    if (objc::addMethodIfMissing(menuClass, "popUpMenuPositioningItem:atLocation:inView:", &popUpMenu)) {
      objc::addMethodIfMissing(menuClass, "highlightedItem", &highlightedItem);
    }
    return true;
  }();
  (void)installed;
}

}  // namespace Pelkit
