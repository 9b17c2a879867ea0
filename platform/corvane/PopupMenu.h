#pragma once
// The class library's pop-up menu: a native pop-up button with rows of text,
// each with an optional tag; a row whose text is "-" is a separator. Its
// Change event follows every change of the selected row, chosen by the user
// or set by code.

#include "ControlObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace crv {

// What a row carries besides its text: nothing, a number or a text.
using RowTag = std::variant<std::monostate, std::int64_t, double, std::string>;

class PopupMenu : public Control {
 public:
  PopupMenu(Window& window, const base::IntRect& bounds, const std::vector<std::string>& rows = {});

  // Raised after the selected row changed: the user chose another row (its
  // menu closed by then), or code selected another row (also by removing
  // rows).
  std::function<void()> Change;

  void AddRow(const std::string& text, RowTag tag = {});
  void AddRows(const std::vector<std::string>& rows);
  // InsertRow at RowCount() appends; OutOfBoundsException outside 0..RowCount().
  void InsertRow(int index, const std::string& text, RowTag tag = {});
  void RemoveRow(int index);  // OutOfBoundsException outside the rows
  void RemoveAllRows();
  int RowCount() const { return static_cast<int>(tags_.size()); }
  std::string RowText(int index) const;  // OutOfBoundsException outside the rows
  RowTag RowTagAt(int index) const;      // OutOfBoundsException outside the rows
  void setRowTag(int index, RowTag tag);

  // The selected row, -1 when none.
  int SelectedRowIndex() const;
  // -1 selects none; OutOfBoundsException outside -1..RowCount()-1. Raises
  // Change when the selection changes.
  void setSelectedRowIndex(int index);
  // The selected row's text, empty when none is selected.
  std::string SelectedRowText() const;

  void setEnabled(bool enabled) override;

 private:
  void nativeAction() override;
  void checkRow(int index, const char* operation) const;
  // Raises Change when the native selection differs from the last one seen.
  void selectionMayHaveChanged();
  // Selects the row in the native button without raising Change.
  void selectNatively(int index);

  std::vector<RowTag> tags_;
  int lastSelected_ = -1;
};

}  // namespace crv
