#pragma once
// NSMenu and NSMenuItem: walking, changing and reading menus.

#include "Collections.h"
#include "Object.h"
#include "String.h"
#include "Window.h"
#include "objc/Ref.h"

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
  // A new item, owned by the caller, that sends `action` (may be null) to
  // its target when chosen.
  static objc::Ref make(id title, SEL action, std::string_view keyEquivalent) {
    id allocated = sendToClass<"NSMenuItem", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithTitle:action:keyEquivalent:">(), title,
                                           action, String::make(keyEquivalent).get()));
  }

  std::string title() const { return String(send<id, "title">()).text(); }
  void setTitle(std::string_view title) const { send<void, "setTitle:">(String::make(title).get()); }
  void setTitle(id title) const { send<void, "setTitle:">(title); }
  std::string keyEquivalent() const { return keyEquivalentString().text(); }
  String keyEquivalentString() const { return String(send<id, "keyEquivalent">()); }
  void setKeyEquivalent(std::string_view key) const { send<void, "setKeyEquivalent:">(String::make(key).get()); }
  NSUInteger keyEquivalentModifierMask() const { return send<NSUInteger, "keyEquivalentModifierMask">(); }
  void setKeyEquivalentModifierMask(NSUInteger mask) const { send<void, "setKeyEquivalentModifierMask:">(mask); }
  bool isAlternate() const { return send<BOOL, "isAlternate">() != NO; }
  void setAlternate(bool alternate) const { send<void, "setAlternate:">(objc::toBOOL(alternate)); }
  bool isSeparatorItem() const { return send<BOOL, "isSeparatorItem">() != NO; }
  bool isEnabled() const { return send<BOOL, "isEnabled">() != NO; }
  void setEnabled(bool enabled) const { send<void, "setEnabled:">(objc::toBOOL(enabled)); }
  // Only where the system has it: check respondsTo first.
  void setHidden(bool hidden) const { send<void, "setHidden:">(objc::toBOOL(hidden)); }
  NSInteger state() const { return send<NSInteger, "state">(); }
  void setState(NSInteger state) const { send<void, "setState:">(state); }
  void setTarget(id target) const { send<void, "setTarget:">(target); }
  void setImage(id image) const { send<void, "setImage:">(image); }
  // The pictures drawn beside the title in the on and mixed states.
  id onStateImage() const { return send<id, "onStateImage">(); }
  id mixedStateImage() const { return send<id, "mixedStateImage">(); }
  Menu submenu() const;
  void setSubmenu(Menu submenu) const;
  Menu menu() const;
};

// An action's target asked whether a menu item that sends it may be chosen
// now (NSMenuValidation, else NSUserInterfaceValidations). A target that
// answers neither takes every item.
class ItemValidator : public Object {
 public:
  using Object::Object;
  bool validates(MenuItem item) const {
    if (respondsTo("validateMenuItem:")) return send<BOOL, "validateMenuItem:">(item.get()) != NO;
    if (respondsTo("validateUserInterfaceItem:")) return send<BOOL, "validateUserInterfaceItem:">(item.get()) != NO;
    return true;
  }
};

// NSMenuItemCell: draws one item of a menu.
class MenuItemCell : public Object {
 public:
  using Object::Object;
  // A new cell, owned by the caller.
  static objc::Ref make() { return objc::Ref::adopt(objc::allocInit("NSMenuItemCell")); }
  MenuItem menuItem() const { return MenuItem(send<id, "menuItem">()); }
  void setMenuItem(MenuItem item) const { send<void, "setMenuItem:">(item.get()); }
  // Draws the item into `frame` of the current focus (`view` may be nil).
  void drawWithFrame(const base::DoubleRect& frame, id view) const {
    send<void, "drawWithFrame:inView:">(objc::toNative(frame), view);
  }
  // GNUstep's own: the shortcut's text as the cell draws it.
  std::string keyEquivalentText() const { return String(send<id, "_keyEquivalentString">()).text(); }
};

// GNUstep's NSMenuView: the view that draws a menu's rows.
class MenuView : public View {
 public:
  using View::View;
  // The height GNUstep gives a menu bar and its rows.
  static double menuBarHeight() { return sendToClass<"NSMenuView", float, "menuBarHeight">(); }
  // The menu whose rows it draws.
  Menu menu() const;
  // True for a menu bar's rows, laid out side by side.
  bool isHorizontal() const { return send<BOOL, "isHorizontal">() != NO; }
  void sizeToFit() const { send<void, "sizeToFit">(); }
  // Marks the rows to be measured again before the next sizing.
  void setNeedsSizing(bool needed) const { send<void, "setNeedsSizing:">(objc::toBOOL(needed)); }
  // The height of the row of the item at `index`.
  double heightForItem(NSInteger index) const { return send<double, "heightForItem:">(index); }
  // The row of the item at `index`, in the view's coordinates.
  base::DoubleRect rectOfItemAt(NSInteger index) const {
    return objc::fromNative(send<objc::NSRect, "rectOfItemAtIndex:">(index));
  }
  // mouseDown: (View) tracks the mouse from the press until a row is chosen
  // or the menu is left.
  // The row drawn as under the pointer, which the end of tracking chooses;
  // -1 for none.
  NSInteger highlightedItemIndex() const { return send<NSInteger, "highlightedItemIndex">(); }
  void setHighlightedItemIndex(NSInteger index) const { send<void, "setHighlightedItemIndex:">(index); }
  // Closes the submenu opened from one of the rows, and the submenus below it.
  void detachSubmenu() const { send<void, "detachSubmenu">(); }
};

class Menu : public Object {
 public:
  using Object::Object;
  // A new empty menu, owned by the caller.
  static objc::Ref make(id title) {
    id allocated = sendToClass<"NSMenu", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithTitle:">(), title));
  }

  std::string title() const { return String(send<id, "title">()).text(); }
  void setTitle(id title) const { send<void, "setTitle:">(title); }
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
  // Adds a new item at the end and answers it.
  MenuItem addItem(std::string_view title, SEL action, std::string_view keyEquivalent) const {
    return MenuItem(send<id, "addItemWithTitle:action:keyEquivalent:">(String::make(title).get(), action,
                                                                      String::make(keyEquivalent).get()));
  }
  void insert(MenuItem item, NSInteger index) const { send<void, "insertItem:atIndex:">(item.get(), index); }
  void remove(MenuItem item) const { send<void, "removeItem:">(item.get()); }
  void removeAt(NSInteger index) const { send<void, "removeItemAtIndex:">(index); }
  Menu supermenu() const { return Menu(send<id, "supermenu">()); }
  void update() const { send<void, "update">(); }
  // Sizes the menu's window to its rows.
  void sizeToFit() const { send<void, "sizeToFit">(); }
  void setAutoenablesItems(bool automatic) const { send<void, "setAutoenablesItems:">(objc::toBOOL(automatic)); }
  void performActionForItemAt(NSInteger index) const { send<void, "performActionForItemAtIndex:">(index); }
  // The item under the pointer while the menu is open (or last open); nil when none.
  MenuItem highlightedItem() const { return MenuItem(send<id, "highlightedItem">()); }
  // Opens the menu as a pop-up with `item` at `location` of `view` (its own
  // coordinates); true when the user chose an item.
  bool popUp(MenuItem item, const base::DoublePoint& location, id view) const {
    return send<BOOL, "popUpMenuPositioningItem:atLocation:inView:">(item.get(), objc::toNative(location), view) != NO;
  }

  // GNUstep's own: the view that draws the menu, the window it is shown in,
  // and showing it as a context menu under the pointer.
  MenuView menuRepresentation() const { return MenuView(send<id, "menuRepresentation">()); }
  // The submenu open beside this menu; nil when none is.
  Menu attachedMenu() const { return Menu(send<id, "attachedMenu">()); }
  // The pop-up button's cell (NSPopUpButtonCell) that opens this menu; nil
  // for a menu of another kind.
  id owningPopUp() const { return send<BOOL, "_ownedByPopUp">() != NO ? send<id, "_owningPopUp">() : nil; }
  Window window() const { return Window(send<id, "window">()); }
  // Moves the menu's window to `origin` (native bottom-left coordinates),
  // the submenus open from it along with it.
  void nestedSetFrameOrigin(const base::DoublePoint& origin) const {
    send<void, "nestedSetFrameOrigin:">(objc::toNative(origin));
  }
  void displayTransient() const { send<void, "displayTransient">(); }
  void closeTransient() const { send<void, "closeTransient">(); }
  // Shows the menu in its own window, and takes it off the screen.
  void display() const { send<void, "display">(); }
  void close() const { send<void, "close">(); }
  // Chooses the item whose key equivalent the key `event` types; false when
  // none has it.
  bool performKeyEquivalent(id event) const { return send<BOOL, "performKeyEquivalent:">(event) != NO; }
};

inline Menu MenuItem::submenu() const { return Menu(send<id, "submenu">()); }
inline void MenuItem::setSubmenu(Menu submenu) const { send<void, "setSubmenu:">(submenu.get()); }
inline Menu MenuItem::menu() const { return Menu(send<id, "menu">()); }
inline Menu MenuView::menu() const { return Menu(send<id, "menu">()); }

}  // namespace ns
