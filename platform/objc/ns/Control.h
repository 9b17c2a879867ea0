#pragma once
// NSControl: the target and action a control sends, whether it is enabled,
// its value, font and alignment, and its cell.

#include "String.h"
#include "View.h"

#include <string>
#include <string_view>

namespace ns {

class Control : public View {
 public:
  using View::View;

  id target() const { return send<id, "target">(); }
  void setTarget(id target) const { send<void, "setTarget:">(target); }
  SEL action() const { return send<SEL, "action">(); }
  void setAction(SEL action) const { send<void, "setAction:">(action); }
  bool isEnabled() const { return send<BOOL, "isEnabled">() != NO; }
  void setEnabled(bool enabled) const { send<void, "setEnabled:">(objc::toBOOL(enabled)); }
  // Highlights the control and sends its action, as a click on it does.
  void performClick() const { send<void, "performClick:">(id{nil}); }

  id cell() const { return send<id, "cell">(); }
  std::string stringValue() const { return String(send<id, "stringValue">()).text(); }
  void setStringValue(std::string_view text) const { send<void, "setStringValue:">(String::make(text).get()); }
  void setAttributedStringValue(id text) const { send<void, "setAttributedStringValue:">(text); }
  double doubleValue() const { return send<double, "doubleValue">(); }
  void setDoubleValue(double value) const { send<void, "setDoubleValue:">(value); }
  id font() const { return send<id, "font">(); }
  void setFont(id font) const { send<void, "setFont:">(font); }
  // NSTextAlignment: left 0, right 1, centre 2, justified 3, natural 4.
  void setAlignment(NSInteger alignment) const { send<void, "setAlignment:">(alignment); }
};

// NSFocusRingType (an unsigned int here).
enum FocusRingType : unsigned int {
  FocusRingTypeDefault = 0,
  FocusRingTypeNone = 1,
  FocusRingTypeExterior = 2,
};

// NSCell: how a control's cell lays out and marks its text.
class Cell : public Object {
 public:
  using Object::Object;
  // Whether and where the cell draws the system's focus ring.
  void setFocusRingType(FocusRingType type) const { send<void, "setFocusRingType:">(type); }
  void setAttributedStringValue(id text) const { send<void, "setAttributedStringValue:">(text); }
  void setWraps(bool wraps) const { send<void, "setWraps:">(objc::toBOOL(wraps)); }
  void setScrollable(bool scrollable) const { send<void, "setScrollable:">(objc::toBOOL(scrollable)); }
  // NSLineBreakMode: word wrapping 0, clipping 2.
  void setLineBreakMode(NSUInteger mode) const { send<void, "setLineBreakMode:">(mode); }
  std::string stringValue() const { return String(send<id, "stringValue">()).text(); }
  id attributedStringValue() const { return send<id, "attributedStringValue">(); }
  id font() const { return send<id, "font">(); }
  // Text fields' cells: the grey text shown while the field is empty.
  id placeholderString() const { return send<id, "placeholderString">(); }
  void setPlaceholderString(std::string_view text) const {
    send<void, "setPlaceholderString:">(String::make(text).get());
  }
  base::DoubleRect titleRectForBounds(const base::DoubleRect& bounds) const {
    return objc::fromNative(send<objc::NSRect, "titleRectForBounds:">(objc::toNative(bounds)));
  }
};

}  // namespace ns
