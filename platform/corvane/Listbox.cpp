/*
 * Backs a list box with a table view of a class registered at runtime, which is its own data
 * source and reads rows from its Listbox through a pointer kept in an instance variable. The
 * Listbox holds the row strings, and every change to them reloads the table so it asks again for
 * the count and each cell. The constructor sets that pointer and the destructor clears it, so a
 * table asked afterwards answers zero rows.
 */
#include "Listbox.h"

#include "TextArea.h"

#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Strings.h"
#include "objc/ns/TableView.h"
#include "objc/ns/TextView.h"

namespace crv {
namespace {

constexpr const char* kListboxOwnerIvar = "crvListbox";

// Null when the pointer was never set or was cleared by the destructor.
const Listbox* listboxOwnerOf(id view) { return static_cast<const Listbox*>(objc::ivarPointer(view, kListboxOwnerIvar)); }

// The list view is its own data source, answering from its Listbox.
long numberOfRows(id self, SEL, id) {
  const Listbox* owner = listboxOwnerOf(self);
  return owner == nullptr ? 0 : static_cast<long>(owner->rowCount());
}

id objectValue(id self, SEL, id, id, long row) {
  const Listbox* owner = listboxOwnerOf(self);
  // Rows out of range, such as row 3 of a three-row list, give nil rather than letting cell's at()
  // throw inside a native callback.
  if (owner == nullptr || row < 0 || static_cast<std::size_t>(row) >= owner->rowCount()) return nil;
  return objc::nsString(owner->cell(static_cast<std::size_t>(row)));
}

}  // namespace

Class listboxViewClass() {
  // The static local registers the class only once, on the first call.
  static Class cls = objc::ClassBuilder("CRVListboxView", "NSTableView")
                         .pointerIvar(kListboxOwnerIvar)
                         .method("numberOfRowsInTableView:", &numberOfRows)
                         .method("tableView:objectValueForTableColumn:row:", &objectValue)
                         .build();
  return cls;
}

Listbox::Listbox(Window& window, const base::IntRect& bounds) : Control(window) {
  objc::Ref scrollView = ns::View::make(base::DoubleRect({}, bounds.size.toType<double>()), scrollViewClass());
  const ns::ScrollView scroller(scrollView.get());
  scroller.setHasVerticalScroller(true);
  scroller.setBorderType(ns::LineBorder);

  // The list and its one column take the scroll view's interior width, which excludes the border
  // and the scroller.
  const base::DoubleSize content = scroller.contentSize();
  listView_ = ns::View::make(base::DoubleRect({}, content), listboxViewClass());
  // Set before the table becomes its own data source, so its first queries already find their
  // owner.
  objc::setIvarPointer(listView_.get(), kListboxOwnerIvar, this);
  column_ = ns::TableColumn::make("text");
  ns::TableColumn(column_.get()).setWidth(content.width);
  const ns::TableView list(listView_.get());
  list.addTableColumn(ns::TableColumn(column_.get()));
  list.setHeaderView(nil);
  list.setDataSource(list.get());
  scroller.setDocumentView(list);
  attachView(std::move(scrollView), bounds);
}

Listbox::~Listbox() {
  // Detached first so no further row queries arrive.
  ns::TableView(listView_.get()).setDataSource(nil);
  objc::setIvarPointer(listView_.get(), kListboxOwnerIvar, nullptr);
}

void Listbox::addRow(const std::string& text) {
  rows_.push_back(text);
  reload();
}

void Listbox::removeRow(std::size_t index) {
  // An index past the end is ignored.
  if (index >= rows_.size()) return;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  reload();
}

void Listbox::removeAllRows() {
  rows_.clear();
  reload();
}

long Listbox::selectedRow() const { return ns::TableView(listView_.get()).selectedRow(); }

void Listbox::setSelectedRow(long row) {
  const ns::TableView list(listView_.get());
  // A negative or past-end row, such as -1, clears the selection instead.
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
    list.deselectAll();
    return;
  }
  list.selectRow(row);
}

void Listbox::reload() { ns::TableView(listView_.get()).reloadData(); }

}  // namespace crv
