#include "Listbox.h"

#include "TextArea.h"

#include "objc/ClassBuilder.h"
#include "objc/Geometry.h"
#include "objc/Strings.h"

namespace crv {
namespace {

constexpr const char* kOwnerIvar = "crvListbox";

const Listbox* ownerOf(id view) { return static_cast<const Listbox*>(objc::ivarPointer(view, kOwnerIvar)); }

// The list view is its own data source, answering from its Listbox.
long numberOfRows(id self, SEL, id) {
  const Listbox* owner = ownerOf(self);
  return owner == nullptr ? 0 : static_cast<long>(owner->rowCount());
}

id objectValue(id self, SEL, id, id, long row) {
  const Listbox* owner = ownerOf(self);
  if (owner == nullptr || row < 0 || static_cast<std::size_t>(row) >= owner->rowCount()) return nil;
  return objc::nsString(owner->cell(static_cast<std::size_t>(row)));
}

}  // namespace

Class listboxViewClass() {
  static Class cls = objc::ClassBuilder("CRVListboxView", "NSTableView")
                         .pointerIvar(kOwnerIvar)
                         .method("numberOfRowsInTableView:", &numberOfRows)
                         .method("tableView:objectValueForTableColumn:row:", &objectValue)
                         .build();
  return cls;
}

Listbox::Listbox(Window& window, const base::IntRect& bounds) : Control(window) {
  const objc::NSRect frame = objc::toNative(base::DoubleRect({}, bounds.size.toType<double>()));
  objc::Ref scrollView = objc::Ref::adopt(objc::send(objc::send(scrollViewClass(), "alloc"), "initWithFrame:", frame));
  objc::send<void>(scrollView.get(), "setHasVerticalScroller:", YES);
  objc::send<void>(scrollView.get(), "setBorderType:", 1UL);  // NSLineBorder

  objc::NSSize content = objc::send<objc::NSSize>(scrollView.get(), "contentSize");
  listView_ = objc::Ref::adopt(objc::send(objc::send(listboxViewClass(), "alloc"), "initWithFrame:",
                                          objc::NSRect{{0, 0}, content}));
  objc::setIvarPointer(listView_.get(), kOwnerIvar, this);
  column_ = objc::Ref::adopt(objc::send(objc::send(objc::classObject("NSTableColumn"), "alloc"),
                                        "initWithIdentifier:", objc::nsString("text")));
  objc::send<void>(column_.get(), "setWidth:", content.width);
  objc::send<void>(listView_.get(), "addTableColumn:", column_.get());
  objc::send<void>(listView_.get(), "setHeaderView:", id{nil});
  objc::send<void>(listView_.get(), "setDataSource:", listView_.get());
  objc::send<void>(scrollView.get(), "setDocumentView:", listView_.get());
  attachView(std::move(scrollView), bounds);
}

Listbox::~Listbox() {
  objc::send<void>(listView_.get(), "setDataSource:", id{nil});
  objc::setIvarPointer(listView_.get(), kOwnerIvar, nullptr);
}

void Listbox::addRow(const std::string& text) {
  rows_.push_back(text);
  reload();
}

void Listbox::removeRow(std::size_t index) {
  if (index >= rows_.size()) return;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
  reload();
}

void Listbox::removeAllRows() {
  rows_.clear();
  reload();
}

long Listbox::selectedRow() const { return objc::send<long>(listView_.get(), "selectedRow"); }

void Listbox::setSelectedRow(long row) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
    objc::send<void>(listView_.get(), "deselectAll:", id{nil});
    return;
  }
  objc::send<void>(listView_.get(), "selectRow:byExtendingSelection:", row, NO);
}

void Listbox::reload() { objc::send<void>(listView_.get(), "reloadData"); }

}  // namespace crv
