#pragma once
// NSAlert: a modal message with buttons.

#include "Object.h"
#include "String.h"
#include "objc/Ref.h"

#include <string_view>

namespace ns {

// NSAlertStyle.
enum AlertStyle : NSUInteger {
  AlertStyleWarning = 0,
  AlertStyleInformational = 1,
  AlertStyleCritical = 2,
};

// What runModal answers for the first button added; the next answers one
// more, and so on.
inline constexpr NSInteger kAlertFirstButtonReturn = 1000;

class Alert : public Object {
 public:
  using Object::Object;
  // A new alert, owned by the caller.
  static objc::Ref make() { return objc::Ref::adopt(objc::allocInit("NSAlert")); }

  void setMessageText(std::string_view text) const { send<void, "setMessageText:">(String::make(text).get()); }
  void setInformativeText(std::string_view text) const {
    send<void, "setInformativeText:">(String::make(text).get());
  }
  void setAlertStyle(AlertStyle style) const { send<void, "setAlertStyle:">(NSUInteger{style}); }
  // Adds a button at the left of those added before; answers it.
  id addButton(std::string_view title) const { return send<id, "addButtonWithTitle:">(String::make(title).get()); }
  // Shows the alert until a button is pressed; answers that button's return.
  NSInteger runModal() const { return send<NSInteger, "runModal">(); }
};

}  // namespace ns
