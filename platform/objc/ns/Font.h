#pragma once
// NSFont: the system fonts and fonts by name, and what a font is.

#include "Object.h"
#include "String.h"

#include <string>
#include <string_view>

namespace ns {

class Font : public Object {
 public:
  using Object::Object;
  static double systemFontSize() { return sendToClass<"NSFont", double, "systemFontSize">(); }
  static double smallSystemFontSize() { return sendToClass<"NSFont", double, "smallSystemFontSize">(); }
  // Autoreleased.
  static Font system(double size) { return Font(sendToClass<"NSFont", id, "systemFontOfSize:">(size)); }
  static Font boldSystem(double size) { return Font(sendToClass<"NSFont", id, "boldSystemFontOfSize:">(size)); }
  // Of a weight (an NSFontWeight value); only where the system has weighted
  // system fonts (asked with respondsToSelector:).
  static Font system(double size, double weight) {
    return Font(sendToClass<"NSFont", id, "systemFontOfSize:weight:">(size, weight));
  }
  // The same with digits of one width, for figures that change in place.
  static Font monospacedDigitSystem(double size, double weight) {
    return Font(sendToClass<"NSFont", id, "monospacedDigitSystemFontOfSize:weight:">(size, weight));
  }
  // The font of window titles; size 0 is its standard size.
  static Font titleBar(double size) { return Font(sendToClass<"NSFont", id, "titleBarFontOfSize:">(size)); }
  // The user's fixed-pitch font; size 0 is its standard size.
  static Font userFixedPitch(double size) { return Font(sendToClass<"NSFont", id, "userFixedPitchFontOfSize:">(size)); }
  // Nil when there is no font of that name.
  static Font named(std::string_view name, double size) {
    return Font(sendToClass<"NSFont", id, "fontWithName:size:">(String::make(name).get(), size));
  }
  // The font of alerts' and dialogs' messages; size 0 is its standard size.
  static Font message(double size) { return Font(sendToClass<"NSFont", id, "messageFontOfSize:">(size)); }
  // How wide the text is drawn in this font, on one line.
  double widthOf(std::string_view text) const { return send<double, "widthOfString:">(String::make(text).get()); }
  std::string fontName() const { return String(send<id, "fontName">()).text(); }
  double pointSize() const { return send<double, "pointSize">(); }
};

}  // namespace ns
