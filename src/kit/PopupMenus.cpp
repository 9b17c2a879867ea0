#include "PopupMenus.h"

#include "NativeMenuPopUp.h"

#include "objc/ExceptionGuard.h"
#include "objc/Geometry.h"

namespace Pelkit {

std::shared_ptr<crv::MenuItem> popUpWithinView(const crv::MenuItem& menu, double x, double y,
                                               const crv::Control& control, long positionIndex) {
  if (menu.Count() == 0) return nullptr;
  ensureNativeMenuPopUp();
  // The native menu that holds the children (built on first need).
  id nativeMenu = menu.nativeSubmenu();
  id positioningItem = positionIndex >= 0 ? menu.Item(static_cast<int>(positionIndex))->native() : nil;
  const objc::NSPoint location{x, static_cast<double>(control.Height()) - y};
  const bool chosen = objc::guarded([&] {
    return objc::send<signed char, id, objc::NSPoint, id>(nativeMenu, "popUpMenuPositioningItem:atLocation:inView:",
                                                          positioningItem, location, control.native()) != 0;
  });
  return chosen ? popUpUsingThemeMenuItemFinder(menu) : nullptr;
}

std::shared_ptr<crv::MenuItem> popUpUsingThemeMenuItemFinder(const crv::MenuItem& menu) {
  ensureNativeMenuPopUp();
  id nativeMenu = menu.nativeSubmenu();
  id highlighted = objc::send(nativeMenu, "highlightedItem");
  for (int index = 0; index < menu.Count(); ++index) {
    std::shared_ptr<crv::MenuItem> child = menu.Item(index);
    if (child->native() != highlighted) continue;
    return child->Count() > 0 ? popUpUsingThemeMenuItemFinder(*child) : child;
  }
  return nullptr;
}

void rowNSImage(id nativePopUpButton, long row, id image) {
  objc::guarded([&] {
    const long count = objc::send<long>(nativePopUpButton, "numberOfItems");
    if (row < 0 || row >= count) return;
    id item = objc::send<id, long>(nativePopUpButton, "itemAtIndex:", row);
    if (item != nil) objc::send<void, id>(item, "setImage:", image);
  });
}

}  // namespace Pelkit
