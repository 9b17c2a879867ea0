#pragma once
// Menus the user opens inside a window: a menu popped up at a point of a
// control, the item chosen in it, images on the rows of a pop-up menu
// control, and selecting a row by its tag.

#include "corvane/ControlObject.h"
#include "corvane/MenuItem.h"
#include "corvane/SystemLog.h"
#include "objc/Runtime.h"

#include <memory>
#include <string>

namespace Pelkit {

// Pops `menu`'s children up at (x, y) of the control (top-left coordinates),
// the child at `positionIndex` at that point (negative: none), and waits for
// the menu to close. Answers the chosen child at any depth, or none.
std::shared_ptr<crv::MenuItem> popUpWithinView(const crv::MenuItem& menu, double x, double y,
                                               const crv::Control& control, long positionIndex);

// After a pop-up of `menu`: the child the user chose, descending into
// submenus; none when nothing was chosen. The menu must have children.
std::shared_ptr<crv::MenuItem> popUpUsingThemeMenuItemFinder(const crv::MenuItem& menu);

// A pop-up menu control as these operations use it: numbered rows with tags,
// a selected row, a name, and its native pop-up button.
template <typename Popup>
concept PopupMenuControl = requires(Popup& popup, const Popup& constPopup, int row) {
  { constPopup.RowCount() } -> std::convertible_to<int>;
  constPopup.RowTagAt(row);
  popup.setSelectedRowIndex(row);
  { constPopup.Name() } -> std::convertible_to<std::string>;
};

// Selects the first row whose tag equals `tag`; logs when there is none.
template <PopupMenuControl Popup, typename Tag>
void selectViaTag(Popup& popup, const Tag& tag) {
  const int count = popup.RowCount();
  if (count == 0) {
    crv::systemDebugLog("Pelkit.selectViaTag popupmenu " + std::string(popup.Name()) + " has no items.");
    return;
  }
  for (int row = 0; row < count; ++row) {
    if (popup.RowTagAt(row) == tag) {
      popup.setSelectedRowIndex(row);
      return;
    }
  }
  crv::systemDebugLog("Pelkit.selectViaTag tag wasn't found in " + std::string(popup.Name()) + "'s " +
                      std::to_string(count) + " items.");
}

// Puts a native image on a row of a native pop-up button; nothing happens
// for a row past the last.
void rowNSImage(id nativePopUpButton, long row, id image);

}  // namespace Pelkit
