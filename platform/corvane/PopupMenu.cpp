#include "PopupMenu.h"

#include "Exceptions.h"
#include "NativeControlViews.h"
#include "objc/NativeGeometry.h"
#include "objc/Strings.h"
#include "objc/ns/Button.h"
#include "objc/ns/Menu.h"

namespace crv {
namespace {

ns::PopUpButton buttonOf(const PopupMenu& popup) { return ns::PopUpButton(popup.native()); }

// A new menu row (+1): a separator for "-", else a plain item. Rows are added
// to the menu directly, since the button's own adding drops rows whose text
// is already there.
objc::Ref makeRow(const std::string& text) {
  if (text == "-") return objc::Ref::retain(ns::MenuItem::separator().get());
  return ns::MenuItem::make(ns::String::make(text).get(), nullptr, "");
}

}  // namespace

PopupMenu::PopupMenu(Window& window, const base::IntRect& bounds, const std::vector<std::string>& rows) : Control(window) {
  attachView(ns::PopUpButton::make(bounds.toType<double>(), false),
             bounds);
  routeNativeAction();
  AddRows(rows);
}

void PopupMenu::checkRow(int index, const char* operation) const {
  if (index < 0 || index >= RowCount()) {
    throw OutOfBoundsException(std::string("PopupMenu.") + operation + ": row " + std::to_string(index) +
                               " outside 0.." + std::to_string(RowCount() - 1));
  }
}

void PopupMenu::AddRow(const std::string& text, RowTag tag) { InsertRow(RowCount(), text, std::move(tag)); }

void PopupMenu::AddRows(const std::vector<std::string>& rows) {
  for (const auto& row : rows) AddRow(row);
}

void PopupMenu::InsertRow(int index, const std::string& text, RowTag tag) {
  if (index < 0 || index > RowCount()) {
    throw OutOfBoundsException("PopupMenu.InsertRow: row " + std::to_string(index) + " outside 0.." +
                               std::to_string(RowCount()));
  }
  objc::AutoreleasePool pool;
  const objc::Ref row = makeRow(text);
  ns::Menu(buttonOf(*this).menu()).insert(ns::MenuItem(row.get()), index);
  tags_.insert(tags_.begin() + index, std::move(tag));
  // The selected row stays selected (or none stays none): no Change.
  const int selected = lastSelected_ < 0 ? -1 : lastSelected_ + (index <= lastSelected_ ? 1 : 0);
  selectNatively(selected);
}

void PopupMenu::RemoveRow(int index) {
  checkRow(index, "RemoveRow");
  buttonOf(*this).removeItemAtIndex(index);
  tags_.erase(tags_.begin() + index);
  if (index == lastSelected_) {
    selectNatively(-1);
    if (Change) Change();
    return;
  }
  selectNatively(lastSelected_ - (index < lastSelected_ ? 1 : 0));
}

void PopupMenu::RemoveAllRows() {
  const bool hadSelection = lastSelected_ >= 0;
  buttonOf(*this).removeAllItems();
  tags_.clear();
  selectNatively(-1);
  if (hadSelection && Change) Change();
}

void PopupMenu::selectNatively(int index) {
  buttonOf(*this).selectItemAtIndex(index);
  lastSelected_ = index;
}

std::string PopupMenu::RowText(int index) const {
  checkRow(index, "RowText");
  const ns::MenuItem item = buttonOf(*this).itemAt(index);
  if (item.isSeparatorItem()) return "-";
  return item.title();
}

RowTag PopupMenu::RowTagAt(int index) const {
  checkRow(index, "RowTag");
  return tags_[static_cast<std::size_t>(index)];
}

void PopupMenu::setRowTag(int index, RowTag tag) {
  checkRow(index, "RowTag");
  tags_[static_cast<std::size_t>(index)] = std::move(tag);
}

int PopupMenu::SelectedRowIndex() const { return lastSelected_; }

void PopupMenu::setSelectedRowIndex(int index) {
  if (index != -1) checkRow(index, "SelectedRowIndex");
  buttonOf(*this).selectItemAtIndex(index);
  selectionMayHaveChanged();
}

std::string PopupMenu::SelectedRowText() const {
  const int index = SelectedRowIndex();
  return index < 0 ? std::string() : RowText(index);
}

void PopupMenu::selectionMayHaveChanged() {
  const int now = tags_.empty() ? -1 : static_cast<int>(buttonOf(*this).indexOfSelectedItem());
  if (now == lastSelected_) return;
  lastSelected_ = now;
  if (Change) Change();
}

void PopupMenu::nativeAction() {
  // The user chose a row. GNUstep sends the choice while the menu is still
  // open and closes it only once the handler has returned: a dialog that
  // the handler shows would come up under the menu. The menu goes first, as
  // the user expects of a choice made.
  buttonOf(*this).popUpCell().dismissPopUp();
  selectionMayHaveChanged();
}

void PopupMenu::setEnabled(bool enabled) {
  buttonOf(*this).setEnabled(enabled);
  Control::setEnabled(enabled);
}

}  // namespace crv
