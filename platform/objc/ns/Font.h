#pragma once
// NSFont: the system fonts and fonts by name.

#include "Object.h"
#include "String.h"

#include <string_view>

namespace ns {

class Font : public Object {
 public:
  using Object::Object;
  static double systemFontSize() { return sendToClass<"NSFont", double, "systemFontSize">(); }
  static double smallSystemFontSize() { return sendToClass<"NSFont", double, "smallSystemFontSize">(); }
  // Autoreleased.
  static Font systemFont(double size) { return Font(sendToClass<"NSFont", id, "systemFontOfSize:">(size)); }
  static Font boldSystemFont(double size) { return Font(sendToClass<"NSFont", id, "boldSystemFontOfSize:">(size)); }
  // The font of window titles; size 0 is its standard size.
  static Font titleBarFont(double size) { return Font(sendToClass<"NSFont", id, "titleBarFontOfSize:">(size)); }
  // Nil when there is no font of that name.
  static Font named(std::string_view name, double size) {
    return Font(sendToClass<"NSFont", id, "fontWithName:size:">(String::make(name).get(), size));
  }
};

}  // namespace ns
