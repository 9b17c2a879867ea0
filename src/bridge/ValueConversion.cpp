#include "bridge/ValueConversion.h"

#include "bridge/NativeDrawing.h"
#include "corvane/Picture.h"
#include "corvane/SystemLog.h"
#include "objc/ExceptionGuard.h"
#include "objc/NativeGeometry.h"
#include "objc/Strings.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Color.h"
#include "objc/ns/Data.h"
#include "objc/ns/Number.h"
#include "objc/ns/Process.h"
#include "objc/ns/Resources.h"
#include "objc/ns/TextStyle.h"

#include <dlfcn.h>

#include <memory>
#include <string>

extern "C" void NSRectFill(objc::NSRect rect);

namespace bridge {
namespace {

bool kindOf(id object, const char* className) { return objc::isKindOf(object, className); }

Value numberValue(id number) {
  const ns::Number boxed(number);
  if (boxed.isBoolean()) return boxed.boolValue();
  const char* type = boxed.objCType();
  const std::string letter = type == nullptr ? std::string() : std::string(type);
  if (letter == "c") return static_cast<std::int32_t>(boxed.charValue());
  if (letter == "i") return static_cast<std::int32_t>(boxed.intValue());
  if (letter == "s") return static_cast<std::int32_t>(boxed.shortValue());
  if (letter == "l") return static_cast<std::int64_t>(boxed.longValue());
  if (letter == "q") return static_cast<std::int64_t>(boxed.longLongValue());
  if (letter == "I") return static_cast<std::uint32_t>(boxed.unsignedIntValue());
  if (letter == "S") return static_cast<std::uint32_t>(boxed.unsignedShortValue());
  if (letter == "L") return static_cast<std::uint64_t>(boxed.unsignedLongValue());
  if (letter == "Q") return static_cast<std::uint64_t>(boxed.unsignedLongLongValue());
  if (letter == "f") return boxed.floatValue();
  if (letter == "d") return boxed.doubleValue();
  if (letter == "B") return boxed.boolValue();
  crv::systemDebugLog("Pelkit.CorvaneValue unknown NSNumber type: \"" + letter + "\".");
  return static_cast<std::uint64_t>(boxed.unsignedLongLongValue());
}

// Components of 0 to 1; fractions of a channel are dropped, not rounded.
crv::Color colorOfComponents(double red, double green, double blue, double alpha) {
  auto channel = [](double fraction) { return static_cast<std::uint8_t>(static_cast<int>(255 * fraction)); };
  return crv::Color::rgb(channel(red), channel(green), channel(blue),
                         static_cast<std::uint8_t>(static_cast<int>(255 - 255 * alpha)));
}

Value dictionaryValue(id dictionary) {
  const ns::Dictionary entries(dictionary);
  const ns::Array keys = entries.allKeys();
  if (!keys) {
    crv::systemDebugLog("Pelkit.CorvaneValue key array of the dictionary is NIL!");
    return {};
  }
  const auto count = keys.count();
  if (count == 0) return {};
  Dictionary result;
  for (ns::NSUInteger i = 0; i < count; ++i) {
    id key = keys.objectAt(i);
    if (key == nil || kindOf(key, "NSNull")) continue;
    id nativeValue = entries.objectForKey(key);
    if (nativeValue == nil || kindOf(nativeValue, "NSNull")) continue;
    Value value = CorvaneValue(nativeValue);
    if (value.isNil()) continue;
    result[CorvaneValue(key).toText()] = std::move(value);
  }
  return result;
}

Value arrayValue(id array) {
  const ns::Array elements(array);
  const auto count = elements.count();
  if (count == 0) return {};
  Array result;
  // An array that starts with a dictionary is a list of records: only
  // dictionaries count in it.
  const bool records = kindOf(elements.objectAt(0), "NSDictionary");
  for (ns::NSUInteger i = 0; i < count; ++i) {
    id element = elements.objectAt(i);
    if (element == nil) continue;
    if (records ? !kindOf(element, "NSDictionary") : kindOf(element, "NSNull")) continue;
    result.push_back(CorvaneValue(element));
  }
  return result;
}

Value urlValue(id url) {
  const ns::URL address(url);
  const std::string text = address.absoluteString();
  if (text.rfind("file://", 0) == 0) return FileValue{address.path()};
  return text;
}

Value dataValue(id data) {
  const ns::Data content(data);
  const auto* first = static_cast<const std::uint8_t*>(content.bytes());
  const auto length = content.length();
  return length > 0 && first != nullptr ? Bytes(first, first + length) : Bytes();
}

// A colour conversion without an answer: nil, or on GNUstep an exception
// (its pattern colours raise where a conversion has no result).
template <typename Convert>
id convertedOrNil(Convert convert) {
  try {
    return objc::guarded(convert);
  } catch (const objc::ObjcException&) {
    return nil;
  }
}

// A colour that no RGB space takes (a pattern) is whatever it paints: the
// first pixel of a fill. The picture is cleared for every colour, and nothing
// is drawn when native drawing cannot be made over it (the fill would land in
// whatever native context is current).
crv::Color colorOfDrawnPixel(id color) {
  static std::unique_ptr<crv::Picture> conversionPicture;
  if (!conversionPicture) conversionPicture = std::make_unique<crv::Picture>(1, 1);
  conversionPicture->clear();
  crv::Graphics& g = conversionPicture->graphics();
  if (beginNSDrawing(g, DrawingOrigin::BottomLeft)) {
    try {
      ns::Color(color).set();
      NSRectFill(objc::makeRect(0, 0, 1, 1));
    } catch (...) {
      endNSDrawing(g);
      throw;
    }
    endNSDrawing(g);
  }
  return conversionPicture->pixel(0, 0);
}

}  // namespace

Value CorvaneValue(id object) {
  if (object == nil) return {};
  if (kindOf(object, "NSNumber")) return numberValue(object);
  if (kindOf(object, "NSCFConstantString")) return ns::Object(object).description();
  if (kindOf(object, "NSString")) return objc::toString(object);
  if (kindOf(object, "NSBoolean")) return ns::Number(object).boolValue();
  if (kindOf(object, "NSURL")) return urlValue(object);
  if (kindOf(object, "NSColor")) return PackedColor{corvaneColorFromNSColor(object).packed()};
  if (kindOf(object, "NSDictionary")) return dictionaryValue(object);
  if (kindOf(object, "NSArray")) return arrayValue(object);
  // The moment itself is kept; shown in local time it takes the offset of its
  // own date, not that of 1970.
  if (kindOf(object, "NSDate")) return DateValue{ns::Date(object).timeIntervalSince1970()};
  if (kindOf(object, "NSData")) return dataValue(object);
  if (kindOf(object, "UTType")) return ns::UniformType(object).identifier();
  // Plain objects here answer only `description`; the log line must not
  // itself fail on the object it reports.
  const ns::Object unknown(object);
  const std::string described =
      unknown.respondsTo("debugDescription") ? unknown.debugDescription() : unknown.description();
  crv::systemDebugLog("Pelkit.CorvaneValue unable to obtain that dataType as it's not supported at this time:" +
                      objc::classNameOf(object) + "\n" + described);
  return {};
}

crv::Color corvaneColorFromNSColor(id color) {
  const auto components = [](id converted) {
    const ns::RGBA c = ns::Color(converted).components();
    return colorOfComponents(c.red, c.green, c.blue, c.alpha);
  };
  const ns::Color native(color);
  id space = ns::ColorSpace::genericRGB().get();
  if (id converted = convertedOrNil([&] { return native.usingColorSpace(space).get(); })) {
    return components(converted);
  }
  // GNUstep names its RGB spaces instead of offering the generic one to
  // every colour.
  for (const char* spaceName : {"NSCalibratedRGBColorSpace", "NSDeviceRGBColorSpace"}) {
    if (id named = convertedOrNil([&] { return native.usingColorSpaceName(spaceName).get(); })) {
      return components(named);
    }
  }
  return colorOfDrawnPixel(color);
}

id NSColor(crv::Color color) {
  return ns::Color::calibratedRGB({color.red / 255.0, color.green / 255.0, color.blue / 255.0, 1.0 - color.alpha / 255.0})
      .get();
}

void* constantPointer(std::string_view symbolName, std::string_view frameworkName) {
  // The system frameworks live in GNUstep's libraries here: Foundation in
  // gnustep-base, AppKit in gnustep-gui, Cocoa in both.
  static constexpr std::pair<std::string_view, const char*> libraries[] = {
      {"Foundation", "libgnustep-base.so"}, {"CoreFoundation", "libgnustep-base.so"},
      {"AppKit", "libgnustep-gui.so"},      {"Cocoa", nullptr},
  };
  const char* library = "";
  for (const auto& [framework, file] : libraries) {
    if (framework == frameworkName) library = file;
  }
  if (library != nullptr && std::string_view(library).empty()) {
    crv::systemDebugLog("Pelkit.constantPointer unable to get the constant value as we couldn't load the bundle.");
    return nullptr;
  }
  const std::string symbol(symbolName);
  // The libraries are loaded with the program, so their symbols are global.
  return dlsym(RTLD_DEFAULT, symbol.c_str());
}

double CGFloatConstant(std::string_view name) {
  auto* address = static_cast<const double*>(constantPointer(name, "Cocoa"));
  if (address == nullptr) {
    crv::systemDebugLog("Pelkit.CGFloatConstant unable to get the constant value for \"" + std::string(name) + "\".");
    return 0;
  }
  return *address;
}

id NSAttributedString(std::string_view text, id font, id color, id paragraphStyle) {
  if (font == nil) {
    crv::systemDebugLog("Pelkit.NSAttributedString inNSFont = nil");
    return nil;
  }
  const ns::MutableDictionary attributes = ns::MutableDictionary::make(1);
  attributes.setObject(font, "NSFont");
  if (color != nil) attributes.setObject(color, "NSColor");
  if (paragraphStyle != nil) attributes.setObject(paragraphStyle, "NSParagraphStyle");
  const ns::String string(objc::nsString(text));
  if (!string || (string.length() == 0 && !text.empty())) return nil;
  return ns::AttributedString::make(string.get(), attributes.get()).autorelease();
}

}  // namespace bridge
