/*
 * Pops up a class-library menu through the NSMenu methods that ensureNativeMenuPopUp adds. The
 * native item that the menu reports is then matched back to the class-library child, descending
 * into submenus. It also puts images on the rows of native pop-up buttons.
 */
#include "PopupMenus.h"

#include "NativeMenuPopUp.h"

#include "objc/ExceptionGuard.h"
#include "objc/NativeGeometry.h"
#include "objc/ns/Button.h"
#include "objc/ns/Menu.h"

namespace Pelkit {

std::shared_ptr<crv::MenuItem> popUpWithinView(const crv::MenuItem& menu, double x, double y,
                                               const crv::Control& control, long positionIndex) {
  if (menu.Count() == 0) return nullptr;
  ensureNativeMenuPopUp();
  // The native menu that holds the children (built on first need).
  id nativeMenu = menu.nativeSubmenu();
  id positioningItem = positionIndex >= 0 ? menu.Item(static_cast<int>(positionIndex))->native() : nil;
  // Converts the top-left y to a bottom-up y: on a control 100 high, y 30 becomes 70.
  const base::DoublePoint location{x, static_cast<double>(control.Height()) - y};
  const bool chosen = objc::guarded([&] {
    return ns::Menu(nativeMenu).popUp(ns::MenuItem(positioningItem), location, control.native());
  });
  return chosen ? popUpUsingThemeMenuItemFinder(menu) : nullptr;
}

std::shared_ptr<crv::MenuItem> popUpUsingThemeMenuItemFinder(const crv::MenuItem& menu) {
  ensureNativeMenuPopUp();
  id nativeMenu = menu.nativeSubmenu();
  id highlighted = ns::Menu(nativeMenu).highlightedItem().get();
  for (int index = 0; index < menu.Count(); ++index) {
    std::shared_ptr<crv::MenuItem> child = menu.Item(index);
    if (child->native() != highlighted) continue;
    // A chosen child with children of its own is only the path to the choice, so the search
    // repeats inside it.
    return child->Count() > 0 ? popUpUsingThemeMenuItemFinder(*child) : child;
  }
  return nullptr;
}

void rowNSImage(id nativePopUpButton, long row, id image) {
  objc::guarded([&] {
    const ns::PopUpButton button(nativePopUpButton);
    // Rows below zero are ignored as well as those past the last.
    if (row < 0 || row >= button.numberOfItems()) return;
    if (const ns::MenuItem item = button.itemAt(row)) item.setImage(image);
  });
}

}  // namespace Pelkit
