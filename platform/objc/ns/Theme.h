#pragma once
// GNUstep's theme (GSTheme): the look its controls are drawn in.

#include "Color.h"
#include "Object.h"
#include "String.h"

#include <string>

namespace ns {

class Theme : public Object {
 public:
  using Object::Object;
  // The theme in use.
  static Theme current() { return Theme(sendToClass<"GSTheme", id, "theme">()); }
  std::string name() const { return String(send<id, "name">()).text(); }
  Color menuItemBackgroundColor() const { return Color(send<id, "menuItemBackgroundColor">()); }
};

}  // namespace ns
