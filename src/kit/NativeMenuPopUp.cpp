#include "NativeMenuPopUp.h"

#include "corvane/TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ExceptionGuard.h"
#include "objc/Geometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <dlfcn.h>

#include <exception>

namespace Pelkit {
namespace {

constexpr unsigned long kRightMouseDown = 3;

// The item chosen in the last pop-up; kept until the next one starts.
objc::Ref& lastChosenItem() {
  static objc::Ref item;
  return item;
}

// The menu announces the item whose action it is about to send.
void menuWillSendAction(id, SEL, id notification) {
  crv::runGuarded([&] {
    objc::AutoreleasePool pool;
    id info = objc::send(notification, "userInfo");
    id item = objc::send<id, id>(info, "objectForKey:", objc::nsString("MenuItem"));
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
double rowOffsetFromTop(id menu, id item) {
  const long index = objc::send<long, id>(menu, "indexOfItem:", item);
  id representation = objc::send(menu, "menuRepresentation");
  if (index < 0 || representation == nil) return 0;
  objc::send<void>(representation, "sizeToFit");
  const auto row = objc::send<objc::NSRect, long>(representation, "rectOfItemAtIndex:", index);
  const auto bounds = objc::send<objc::NSRect>(representation, "bounds");
  const bool flipped = objc::send<signed char>(representation, "isFlipped") != 0;
  return flipped ? row.origin.y - bounds.origin.y
                 : bounds.origin.y + bounds.size.height - (row.origin.y + row.size.height);
}

signed char popUpMenu(id self, SEL, id positioningItem, objc::NSPoint location, id view) {
  return crv::runGuardedOr<signed char>(NO, [&]() -> signed char {
    objc::AutoreleasePool pool;
    lastChosenItem().reset();
    id center = objc::send(objc::classObject("NSNotificationCenter"), "defaultCenter");
    objc::send<void, id, SEL, id, id>(center, "addObserver:selector:name:object:", choiceObserver(),
                                      objc::sel("menuWillSendAction:"), willSendActionName(), nil);
    id window = objc::send(view, "window");
    const auto inWindow = objc::send<objc::NSPoint, objc::NSPoint, id>(view, "convertPoint:toView:", location, nil);
    auto onScreen = objc::send<objc::NSPoint, objc::NSPoint>(window, "convertBaseToScreen:", inWindow);
    // The positioning row, not the menu's top edge, goes to the point.
    if (positioningItem != nil) onScreen.y += rowOffsetFromTop(self, positioningItem);
    id event = objc::send<id, unsigned long, objc::NSPoint, unsigned long, double, long, id, long, long, float>(
        objc::classObject("NSEvent"),
        "mouseEventWithType:location:modifierFlags:timestamp:windowNumber:context:eventNumber:clickCount:pressure:",
        kRightMouseDown, inWindow, 0UL, 0.0, objc::send<long>(window, "windowNumber"), nil, 0L, 1L, 1.0f);
    try {
      objc::guarded([&] {
        // The context-menu display opens the menu under the pointer: open
        // it, move it to the point, then track the choice.
        objc::send<void>(self, "displayTransient");
        objc::send<void, objc::NSPoint>(objc::send(self, "window"), "setFrameTopLeftPoint:", onScreen);
        objc::send<void, id>(objc::send(self, "menuRepresentation"), "mouseDown:", event);
        objc::send<void>(self, "closeTransient");
      });
    } catch (...) {
      objc::send<void, id>(center, "removeObserver:", choiceObserver());
      throw;
    }
    objc::send<void, id>(center, "removeObserver:", choiceObserver());
    return lastChosenItem() ? YES : NO;
  });
}

// The item of this menu that holds the last choice: the chosen item itself
// or the item whose submenu leads to it.
id highlightedItem(id self, SEL) {
  id item = lastChosenItem().get();
  id menu = objc::send(item, "menu");
  while (menu != nil && menu != self) {
    id parent = objc::send(menu, "supermenu");
    if (parent == nil) return nil;
    const long index = objc::send<long, id>(parent, "indexOfItemWithSubmenu:", menu);
    if (index < 0) return nil;
    item = objc::send<id, long>(parent, "itemAtIndex:", index);
    menu = parent;
  }
  return menu == self ? item : nil;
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
