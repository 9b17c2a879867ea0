#pragma once
// NSButton and NSPopUpButton: push buttons, check boxes and pop-up menus.

#include "Control.h"
#include "Menu.h"
#include "objc/Ref.h"

namespace ns {

// NSButtonType (an unsigned int here).
enum ButtonType : unsigned int {
  ButtonTypeSwitch = 3,
  ButtonTypeMomentaryPushIn = 7,
};

// NSBezelStyle (an unsigned int here).
enum BezelStyle : unsigned int {
  BezelStyleRounded = 1,
};

// NSCellImagePosition.
enum ImagePosition : NSUInteger {
  NoImage = 0,
  ImageOnly = 1,
  ImageLeft = 2,
};

// NSControlStateValue.
enum StateValue : NSInteger {
  StateOff = 0,
  StateOn = 1,
};

class Button : public Control {
 public:
  using Control::Control;

  void setButtonType(ButtonType type) const { send<void, "setButtonType:">(type); }
  void setBezelStyle(BezelStyle style) const { send<void, "setBezelStyle:">(style); }
  std::string title() const { return String(send<id, "title">()).text(); }
  void setTitle(std::string_view title) const { send<void, "setTitle:">(String::make(title).get()); }
  // The title with attributes of its own (an NSAttributedString): its colour, say.
  void setAttributedTitle(id title) const { send<void, "setAttributedTitle:">(title); }
  NSInteger state() const { return send<NSInteger, "state">(); }
  void setState(NSInteger state) const { send<void, "setState:">(state); }
  void setKeyEquivalent(std::string_view key) const { send<void, "setKeyEquivalent:">(String::make(key).get()); }
  void setKeyEquivalentModifierMask(NSUInteger mask) const { send<void, "setKeyEquivalentModifierMask:">(mask); }
  id image() const { return send<id, "image">(); }
  void setImage(id image) const { send<void, "setImage:">(image); }
  void setImagePosition(ImagePosition position) const { send<void, "setImagePosition:">(position); }
  // An NSImageScaling; only where the button answers it (check respondsTo first).
  void setImageScaling(NSUInteger scaling) const { send<void, "setImageScaling:">(scaling); }
  bool isBordered() const { return send<BOOL, "isBordered">() != NO; }
  void setBordered(bool bordered) const { send<void, "setBordered:">(objc::toBOOL(bordered)); }
};

// NSPopUpButtonCell: the cell of a pop-up button, which opens its menu.
class PopUpButtonCell : public Object {
 public:
  using Object::Object;
  // Closes the menu the cell opened (nothing happens when none is open).
  void dismissPopUp() const { send<void, "dismissPopUp">(); }
  // A pull-down shows its first item as its face, never in its open menu.
  bool pullsDown() const { return send<BOOL, "pullsDown">() != NO; }
};

// NSPopUpButton: a button that shows a menu of choices.
class PopUpButton : public Button {
 public:
  using Button::Button;
  // A new pop-up button (or pull-down button) with that frame, owned by the caller.
  static objc::Ref make(const base::DoubleRect& frame, bool pullsDown) {
    id allocated = sendToClass<"NSPopUpButton", id, "alloc">();
    return objc::Ref::adopt(objc::send<id>(allocated, objc::selector<"initWithFrame:pullsDown:">(),
                                           objc::toNative(frame), objc::toBOOL(pullsDown)));
  }

  id menu() const { return send<id, "menu">(); }
  PopUpButtonCell popUpCell() const { return PopUpButtonCell(cell()); }
  // A pull-down button shows its first item as its face and never selects it.
  void setPullsDown(bool pullsDown) const { send<void, "setPullsDown:">(objc::toBOOL(pullsDown)); }
  id itemAtIndex(NSInteger index) const { return send<id, "itemAtIndex:">(index); }
  MenuItem itemAt(NSInteger index) const { return MenuItem(itemAtIndex(index)); }
  NSInteger numberOfItems() const { return send<NSInteger, "numberOfItems">(); }
  NSInteger indexOfSelectedItem() const { return send<NSInteger, "indexOfSelectedItem">(); }
  void selectItemAtIndex(NSInteger index) const { send<void, "selectItemAtIndex:">(index); }
  void removeItemAtIndex(NSInteger index) const { send<void, "removeItemAtIndex:">(index); }
  void removeAllItems() const { send<void, "removeAllItems">(); }
};

}  // namespace ns
