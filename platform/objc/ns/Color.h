#pragma once
// NSColor: making colours and reading their components.

#include "Object.h"
#include "String.h"

#include <optional>
#include <string_view>

namespace ns {

struct RGBA {
  double red = 0, green = 0, blue = 0, alpha = 0;
  friend bool operator==(const RGBA&, const RGBA&) = default;
};

class Color : public Object {
 public:
  using Object::Object;

  static Color clear() { return Color(sendToClass<"NSColor", id, "clearColor">()); }
  static Color grid() { return Color(sendToClass<"NSColor", id, "gridColor">()); }
  // Only where the system has it (asked with respondsToSelector:).
  static Color separator() { return Color(sendToClass<"NSColor", id, "separatorColor">()); }
  // The colours of alternating table rows (an NSArray of colours), by the
  // newer system's name (where it has it) and the older one's.
  static id alternatingContentBackgroundColors() {
    return sendToClass<"NSColor", id, "alternatingContentBackgroundColors">();
  }
  static id controlAlternatingRowBackgroundColors() {
    return sendToClass<"NSColor", id, "controlAlternatingRowBackgroundColors">();
  }
  static Color black() { return Color(sendToClass<"NSColor", id, "blackColor">()); }
  static Color white() { return Color(sendToClass<"NSColor", id, "whiteColor">()); }
  static Color red() { return Color(sendToClass<"NSColor", id, "redColor">()); }
  static Color blue() { return Color(sendToClass<"NSColor", id, "blueColor">()); }
  // System colours.
  static Color selectedControlColor() { return Color(sendToClass<"NSColor", id, "selectedControlColor">()); }
  static Color alternateSelectedControlColor() {
    return Color(sendToClass<"NSColor", id, "alternateSelectedControlColor">());
  }
  static Color selectedTextBackgroundColor() {
    return Color(sendToClass<"NSColor", id, "selectedTextBackgroundColor">());
  }
  static Color textColor() { return Color(sendToClass<"NSColor", id, "textColor">()); }
  static Color underPageBackgroundColor() { return Color(sendToClass<"NSColor", id, "underPageBackgroundColor">()); }
  static Color labelColor() { return Color(sendToClass<"NSColor", id, "labelColor">()); }
  static Color secondaryLabelColor() { return Color(sendToClass<"NSColor", id, "secondaryLabelColor">()); }
  static Color systemRedColor() { return Color(sendToClass<"NSColor", id, "systemRedColor">()); }
  static Color controlTextColor() { return Color(sendToClass<"NSColor", id, "controlTextColor">()); }
  static Color alternateSelectedControlTextColor() {
    return Color(sendToClass<"NSColor", id, "alternateSelectedControlTextColor">());
  }
  static Color disabledControlTextColor() {
    return Color(sendToClass<"NSColor", id, "disabledControlTextColor">());
  }
  // Only where the system has an accent colour (asked with respondsToSelector:).
  static Color controlAccentColor() { return Color(sendToClass<"NSColor", id, "controlAccentColor">()); }
  // The colour that shows which control has the keys.
  static Color keyboardFocusIndicatorColor() {
    return Color(sendToClass<"NSColor", id, "keyboardFocusIndicatorColor">());
  }
  // Components from 0 to 1 in the calibrated RGB space; autoreleased.
  static Color calibratedRGB(const RGBA& c) {
    return Color(
        sendToClass<"NSColor", id, "colorWithCalibratedRed:green:blue:alpha:">(c.red, c.green, c.blue, c.alpha));
  }
  // A grey from 0 (black) to 1 (white); autoreleased.
  static Color calibratedWhite(double white, double alpha) {
    return Color(sendToClass<"NSColor", id, "colorWithCalibratedWhite:alpha:">(white, alpha));
  }
  static Color deviceRGB(const RGBA& c) {
    return Color(sendToClass<"NSColor", id, "colorWithDeviceRed:green:blue:alpha:">(c.red, c.green, c.blue, c.alpha));
  }

  // A colour that paints `image` as a repeating tile; autoreleased.
  static Color withPatternImage(id image) { return Color(sendToClass<"NSColor", id, "colorWithPatternImage:">(image)); }
  // The colour in the named colour space (nil when it has no such form).
  Color usingColorSpaceName(std::string_view name) const {
    return Color(send<id, "colorUsingColorSpaceName:">(String::make(name).get()));
  }
  // Red, green, blue and alpha of a colour in an RGB space.
  RGBA components() const {
    RGBA c;
    send<void, "getRed:green:blue:alpha:">(&c.red, &c.green, &c.blue, &c.alpha);
    return c;
  }
  // One component of a colour in an RGB space.
  double redComponent() const { return send<double, "redComponent">(); }
  double greenComponent() const { return send<double, "greenComponent">(); }
  double blueComponent() const { return send<double, "blueComponent">(); }
  double alphaComponent() const { return send<double, "alphaComponent">(); }
  // The colour with a system effect (1 pressed, 4 rollover); only where the
  // system has effects (check respondsTo first).
  Color withSystemEffect(NSInteger effect) const { return Color(send<id, "colorWithSystemEffect:">(effect)); }
  // Makes the colour the current fill and stroke colour of native drawing.
  void set() const { send<void, "set">(); }
  // The colour in `space` (an NSColorSpace); nil, or on GNUstep an exception,
  // where the colour has none there (a pattern).
  Color usingColorSpace(id space) const { return Color(send<id, "colorUsingColorSpace:">(space)); }
};

class ColorSpace : public Object {
 public:
  using Object::Object;
  // The device-independent RGB space every colour can be asked for.
  static ColorSpace genericRGB() { return ColorSpace(sendToClass<"NSColorSpace", id, "genericRGBColorSpace">()); }
};

}  // namespace ns
