#pragma once
// The class library's list box: rows of text in one column, shown by a table
// view of its native class CRVListboxView inside a scroll view.

#include "ControlObject.h"

#include "objc/Ref.h"

#include <string>
#include <vector>

namespace crv {

class Listbox : public Control {
 public:
  // A list box at `bounds` in the window's content. Its native view is the
  // scroll view around the list view.
  Listbox(Window& window, const base::IntRect& bounds);
  ~Listbox() override;

  void addRow(const std::string& text);
  void removeRow(std::size_t index);
  void removeAllRows();
  std::size_t rowCount() const { return rows_.size(); }
  const std::string& cell(std::size_t row) const { return rows_.at(row); }
  // The selected row, or -1 when none is selected.
  long selectedRow() const;
  void setSelectedRow(long row);

  id scrollView() const { return native(); }
  id listView() const { return listView_.get(); }

 private:
  void reload();

  std::vector<std::string> rows_;
  objc::Ref listView_;
  objc::Ref column_;
};

// The native class CRVListboxView, registered on first use.
Class listboxViewClass();

}  // namespace crv
