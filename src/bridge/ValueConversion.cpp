#include "bridge/ValueConversion.h"

#include "bridge/NativeDrawing.h"
#include "corvane/Picture.h"
#include "corvane/SystemLog.h"
#include "objc/ExceptionGuard.h"
#include "objc/NativeGeometry.h"
#include "objc/Strings.h"
#include "objc/ns/Number.h"

#include <dlfcn.h>

#include <memory>
#include <string>

extern "C" void NSRectFill(objc::NSRect rect);

namespace bridge {
namespace {

bool kindOf(id object, const char* className) { return objc::isKindOf(object, className); }

Value numberValue(id number) {
  const std::string className = objc::classNameOf(number);
  // Booleans are numbers of their own class: __NSCFBoolean on one system,
  // NSBoolNumber (type "C") on this one.
  if (className == "__NSCFBoolean" || className == "NSBoolNumber") {
    return ns::Number(number).boolValue();
  }
  const char* type = objc::send<const char*>(number, "objCType");
  const std::string letter = type == nullptr ? std::string() : std::string(type);
  if (letter == "c") return static_cast<std::int32_t>(objc::send<signed char>(number, "charValue"));
  if (letter == "i") return static_cast<std::int32_t>(objc::send<int>(number, "intValue"));
  if (letter == "s") return static_cast<std::int32_t>(objc::send<short>(number, "shortValue"));
  if (letter == "l") return static_cast<std::int64_t>(objc::send<long>(number, "longValue"));
  if (letter == "q") return static_cast<std::int64_t>(objc::send<long long>(number, "longLongValue"));
  if (letter == "I") return static_cast<std::uint32_t>(objc::send<unsigned int>(number, "unsignedIntValue"));
  if (letter == "S") return static_cast<std::uint32_t>(objc::send<unsigned short>(number, "unsignedShortValue"));
  if (letter == "L") return static_cast<std::uint64_t>(objc::send<unsigned long>(number, "unsignedLongValue"));
  if (letter == "Q") {
    return static_cast<std::uint64_t>(objc::send<unsigned long long>(number, "unsignedLongLongValue"));
  }
  if (letter == "f") return objc::send<float>(number, "floatValue");
  if (letter == "d") return objc::send<double>(number, "doubleValue");
  if (letter == "B") return ns::Number(number).boolValue();
  crv::systemDebugLog("Pelkit.CorvaneValue unknown NSNumber type: \"" + letter + "\".");
  return static_cast<std::uint64_t>(objc::send<unsigned long long>(number, "unsignedLongLongValue"));
}

// Components of 0 to 1; fractions of a channel are dropped, not rounded.
crv::Color colorOfComponents(double red, double green, double blue, double alpha) {
  auto channel = [](double fraction) { return static_cast<std::uint8_t>(static_cast<int>(255 * fraction)); };
  return crv::Color::rgb(channel(red), channel(green), channel(blue),
                         static_cast<std::uint8_t>(static_cast<int>(255 - 255 * alpha)));
}

Value dictionaryValue(id dictionary) {
  id keys = objc::send(dictionary, "allKeys");
  if (keys == nil) {
    crv::systemDebugLog("Pelkit.CorvaneValue key array of the dictionary is NIL!");
    return {};
  }
  const auto count = objc::send<unsigned long>(keys, "count");
  if (count == 0) return {};
  Dictionary result;
  for (unsigned long i = 0; i < count; ++i) {
    id key = objc::send(keys, "objectAtIndex:", i);
    if (key == nil || kindOf(key, "NSNull")) continue;
    id nativeValue = objc::send(dictionary, "objectForKey:", key);
    if (nativeValue == nil || kindOf(nativeValue, "NSNull")) continue;
    Value value = CorvaneValue(nativeValue);
    if (value.isNil()) continue;
    result[CorvaneValue(key).toText()] = std::move(value);
  }
  return result;
}

Value arrayValue(id array) {
  const auto count = objc::send<unsigned long>(array, "count");
  if (count == 0) return {};
  Array result;
  // An array that starts with a dictionary is a list of records: only
  // dictionaries count in it.
  const bool records = kindOf(objc::send(array, "objectAtIndex:", 0UL), "NSDictionary");
  for (unsigned long i = 0; i < count; ++i) {
    id element = objc::send(array, "objectAtIndex:", i);
    if (element == nil) continue;
    if (records ? !kindOf(element, "NSDictionary") : kindOf(element, "NSNull")) continue;
    result.push_back(CorvaneValue(element));
  }
  return result;
}

Value urlValue(id url) {
  const std::string text = objc::toString(objc::send(url, "absoluteString"));
  if (text.rfind("file://", 0) == 0) return FileValue{objc::toString(objc::send(url, "path"))};
  return text;
}

Value dataValue(id data) {
  const auto length = objc::send<unsigned long>(data, "length");
  Bytes bytes(length);
  if (length > 0) objc::send<void>(data, "getBytes:length:", static_cast<void*>(bytes.data()), length);
  return bytes;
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
      objc::send<void>(color, "set");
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
  if (kindOf(object, "NSCFConstantString")) return objc::toString(objc::send(object, "description"));
  if (kindOf(object, "NSString")) return objc::toString(object);
  if (kindOf(object, "NSBoolean")) return ns::Number(object).boolValue();
  if (kindOf(object, "NSURL")) return urlValue(object);
  if (kindOf(object, "NSColor")) return PackedColor{corvaneColorFromNSColor(object).packed()};
  if (kindOf(object, "NSDictionary")) return dictionaryValue(object);
  if (kindOf(object, "NSArray")) return arrayValue(object);
  // The moment itself is kept; shown in local time it takes the offset of its
  // own date, not that of 1970.
  if (kindOf(object, "NSDate")) return DateValue{objc::send<double>(object, "timeIntervalSince1970")};
  if (kindOf(object, "NSData")) return dataValue(object);
  if (kindOf(object, "UTType")) return objc::toString(objc::send(object, "identifier"));
  // Plain objects here answer only `description`; the log line must not
  // itself fail on the object it reports.
  const char* describe = objc::respondsTo(object, "debugDescription") ? "debugDescription" : "description";
  crv::systemDebugLog("Pelkit.CorvaneValue unable to obtain that dataType as it's not supported at this time:" +
                      objc::classNameOf(object) + "\n" + objc::toString(objc::send(object, describe)));
  return {};
}

crv::Color corvaneColorFromNSColor(id color) {
  const auto components = [](id converted) {
    double red = 0, green = 0, blue = 0, alpha = 0;
    objc::send<void>(converted, "getRed:green:blue:alpha:", &red, &green, &blue, &alpha);
    return colorOfComponents(red, green, blue, alpha);
  };
  id space = objc::send(objc::classObject("NSColorSpace"), "genericRGBColorSpace");
  if (id converted = convertedOrNil([&] { return objc::send(color, "colorUsingColorSpace:", space); })) {
    return components(converted);
  }
  // GNUstep names its RGB spaces instead of offering the generic one to
  // every colour.
  for (const char* spaceName : {"NSCalibratedRGBColorSpace", "NSDeviceRGBColorSpace"}) {
    if (id named = convertedOrNil(
            [&] { return objc::send(color, "colorUsingColorSpaceName:", objc::nsString(spaceName)); })) {
      return components(named);
    }
  }
  return colorOfDrawnPixel(color);
}

id NSColor(crv::Color color) {
  return objc::send(objc::classObject("NSColor"), "colorWithCalibratedRed:green:blue:alpha:", color.red / 255.0,
                    color.green / 255.0, color.blue / 255.0, 1.0 - color.alpha / 255.0);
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
  id attributes = objc::send(objc::classObject("NSMutableDictionary"), "dictionaryWithCapacity:", 1UL);
  objc::send<void>(attributes, "setObject:forKey:", font, objc::nsString("NSFont"));
  if (color != nil) objc::send<void>(attributes, "setObject:forKey:", color, objc::nsString("NSColor"));
  if (paragraphStyle != nil) {
    objc::send<void>(attributes, "setObject:forKey:", paragraphStyle, objc::nsString("NSParagraphStyle"));
  }
  id string = objc::nsString(text);
  if (string == nil || (objc::send<unsigned long>(string, "length") == 0 && !text.empty())) return nil;
  id attributed = objc::send(objc::send(objc::classObject("NSAttributedString"), "alloc"), "initWithString:attributes:",
                             string, attributes);
  return objc::send(attributed, "autorelease");
}

}  // namespace bridge
