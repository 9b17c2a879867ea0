#pragma once
// NSTableView and NSTableColumn: rows of values in columns.

#include "String.h"
#include "View.h"
#include "objc/Ref.h"

#include <string_view>

namespace ns {

class TableColumn : public Object {
 public:
  using Object::Object;
  // A new column, owned by the caller.
  static objc::Ref make(std::string_view identifier) {
    id allocated = sendToClass<"NSTableColumn", id, "alloc">();
    return objc::Ref::adopt(
        objc::send<id>(allocated, objc::selector<"initWithIdentifier:">(), String::make(identifier).get()));
  }
  void setWidth(double width) const { send<void, "setWidth:">(width); }
};

class TableView : public View {
 public:
  using View::View;
  void addTableColumn(TableColumn column) const { send<void, "addTableColumn:">(column.get()); }
  // The row of column titles above the table (nil: none).
  void setHeaderView(id header) const { send<void, "setHeaderView:">(header); }
  // The object asked for the rows and their values (not retained).
  void setDataSource(id source) const { send<void, "setDataSource:">(source); }
  void reloadData() const { send<void, "reloadData">(); }
  // -1 when no row is selected.
  NSInteger selectedRow() const { return send<NSInteger, "selectedRow">(); }
  void selectRow(NSInteger row) const { send<void, "selectRow:byExtendingSelection:">(row, NO); }
  void deselectAll() const { send<void, "deselectAll:">(id{nil}); }
};

}  // namespace ns
