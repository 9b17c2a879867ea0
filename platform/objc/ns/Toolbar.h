#pragma once
// NSToolbar and NSToolbarItem: a window's toolbar and the items in it.

#include "Object.h"
#include "String.h"
#include "objc/Ref.h"

#include <string>
#include <string_view>

namespace ns {

class ToolbarItem : public Object {
 public:
  using Object::Object;
  // A new item for `identifier` (an NSString), owned by the caller.
  static objc::Ref make(id identifier) {
    id allocated = sendToClass<"NSToolbarItem", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithItemIdentifier:">(), identifier));
  }

  void setLabel(std::string_view label) const { send<void, "setLabel:">(String::make(label).get()); }
  std::string label() const { return String(send<id, "label">()).text(); }
  // The label in the customisation palette.
  void setPaletteLabel(std::string_view label) const { send<void, "setPaletteLabel:">(String::make(label).get()); }
  void setToolTip(std::string_view text) const { send<void, "setToolTip:">(String::make(text).get()); }
  // The toolbar the item is in; nil before it is added.
  id toolbar() const { return send<id, "toolbar">(); }
};

class Toolbar : public Object {
 public:
  using Object::Object;
  // A new toolbar, owned by the caller; toolbars of one identifier share
  // their configuration.
  static objc::Ref make(std::string_view identifier) {
    id allocated = sendToClass<"NSToolbar", id, "alloc">();
    return objc::Ref::adopt(
        objc::send<id>(allocated, objc::selector<"initWithIdentifier:">(), String::make(identifier).get()));
  }

  void setDelegate(id delegate) const { send<void, "setDelegate:">(delegate); }
  // Asks the delegate for an item of `identifier` and puts it at `index`.
  void insertItem(std::string_view identifier, NSInteger index) const {
    send<void, "insertItemWithItemIdentifier:atIndex:">(String::make(identifier).get(), index);
  }
};

// What a toolbar asks its delegate (NSToolbarDelegate): the typed face for
// code that stands in for the toolbar, as the bridge's tests do.
class ToolbarDelegate : public Object {
 public:
  using Object::Object;
  // The item of `identifier` (an NSString) for `toolbar`, autoreleased; nil
  // when the delegate makes none.
  id itemForIdentifier(id toolbar, id identifier, bool willBeInserted) const {
    return send<id, "toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:">(toolbar, identifier,
                                                                               objc::toBOOL(willBeInserted));
  }
};

}  // namespace ns
