#pragma once
// NSMenu and NSMenuItem: walking, changing and reading menus.

#include "Collections.h"
#include "Object.h"
#include "String.h"

#include <string>
#include <string_view>

namespace ns {

// NSEventModifierFlags, as key equivalents carry them.
enum EventModifierFlags : NSUInteger {
  EventModifierFlagShift = 1 << 17,
  EventModifierFlagControl = 1 << 18,
  EventModifierFlagOption = 1 << 19,
  EventModifierFlagCommand = 1 << 20,
};

class Menu;

class MenuItem : public Object {
 public:
  using Object::Object;
  static MenuItem separator() { return MenuItem(sendToClass<"NSMenuItem", id, "separatorItem">()); }

  std::string title() const { return String(send<id, "title">()).text(); }
  void setTitle(std::string_view title) const { send<void, "setTitle:">(String::make(title).get()); }
  std::string keyEquivalent() const { return String(send<id, "keyEquivalent">()).text(); }
  NSUInteger keyEquivalentModifierMask() const { return send<NSUInteger, "keyEquivalentModifierMask">(); }
  void setKeyEquivalentModifierMask(NSUInteger mask) const { send<void, "setKeyEquivalentModifierMask:">(mask); }
  bool isAlternate() const { return send<BOOL, "isAlternate">() != NO; }
  void setAlternate(bool alternate) const { send<void, "setAlternate:">(objc::toBOOL(alternate)); }
  bool isSeparatorItem() const { return send<BOOL, "isSeparatorItem">() != NO; }
  bool isEnabled() const { return send<BOOL, "isEnabled">() != NO; }
  void setEnabled(bool enabled) const { send<void, "setEnabled:">(objc::toBOOL(enabled)); }
  NSInteger state() const { return send<NSInteger, "state">(); }
  void setState(NSInteger state) const { send<void, "setState:">(state); }
  void setTarget(id target) const { send<void, "setTarget:">(target); }
  void setImage(id image) const { send<void, "setImage:">(image); }
  Menu submenu() const;
  Menu menu() const;
};

class Menu : public Object {
 public:
  using Object::Object;

  std::string title() const { return String(send<id, "title">()).text(); }
  NSInteger numberOfItems() const { return send<NSInteger, "numberOfItems">(); }
  MenuItem itemAt(NSInteger index) const { return MenuItem(send<id, "itemAtIndex:">(index)); }
  MenuItem itemWithTitle(std::string_view title) const {
    return MenuItem(send<id, "itemWithTitle:">(String::make(title).get()));
  }
  // -1 when the item is not in the menu.
  NSInteger indexOf(MenuItem item) const { return send<NSInteger, "indexOfItem:">(item.get()); }
  NSInteger indexOfItemWithTitle(std::string_view title) const {
    return send<NSInteger, "indexOfItemWithTitle:">(String::make(title).get());
  }
  NSInteger indexOfItemWithSubmenu(Menu submenu) const {
    return send<NSInteger, "indexOfItemWithSubmenu:">(submenu.get());
  }
  Array items() const { return Array(send<id, "itemArray">()); }
  void add(MenuItem item) const { send<void, "addItem:">(item.get()); }
  void insert(MenuItem item, NSInteger index) const { send<void, "insertItem:atIndex:">(item.get(), index); }
  void remove(MenuItem item) const { send<void, "removeItem:">(item.get()); }
  Menu supermenu() const { return Menu(send<id, "supermenu">()); }
  void update() const { send<void, "update">(); }
  void setAutoenablesItems(bool automatic) const { send<void, "setAutoenablesItems:">(objc::toBOOL(automatic)); }
  void performActionForItemAt(NSInteger index) const { send<void, "performActionForItemAtIndex:">(index); }
  // The item under the pointer while the menu is open (or last open); nil when none.
  MenuItem highlightedItem() const { return MenuItem(send<id, "highlightedItem">()); }
  // Opens the menu as a pop-up with `item` at `location` of `view` (its own
  // coordinates); true when the user chose an item.
  bool popUp(MenuItem item, const base::DoublePoint& location, id view) const {
    return send<BOOL, "popUpMenuPositioningItem:atLocation:inView:">(item.get(), objc::toNative(location), view) != NO;
  }
};

// NSPopUpButton: a button that shows a menu of choices.
class PopUpButton : public Object {
 public:
  using Object::Object;
  NSInteger numberOfItems() const { return send<NSInteger, "numberOfItems">(); }
  MenuItem itemAt(NSInteger index) const { return MenuItem(send<id, "itemAtIndex:">(index)); }
};

inline Menu MenuItem::submenu() const { return Menu(send<id, "submenu">()); }
inline Menu MenuItem::menu() const { return Menu(send<id, "menu">()); }

}  // namespace ns
