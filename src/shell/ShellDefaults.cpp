#include "ShellDefaults.h"

#include "Calibration.h"
#include "bridge/Foundation.h"
#include "objc/Strings.h"

namespace shell::defaults {

using objc::nsString;
using objc::send;

id standard() { return objc::objectOf(Foundation::NSUserDefaultsStandard()); }

bool boolFor(const char* key) { return send<signed char, id>(standard(), "boolForKey:", nsString(key)) != 0; }

long integerFor(const char* key) { return send<long, id>(standard(), "integerForKey:", nsString(key)); }

double doubleFor(const char* key) { return send<double, id>(standard(), "doubleForKey:", nsString(key)); }

std::string stringFor(const char* key) {
  return objc::toString(send<id, id>(standard(), "stringForKey:", nsString(key)));
}

void setInteger(const char* key, long value) {
  send<void, long, id>(standard(), "setInteger:forKey:", value, nsString(key));
}

std::optional<Size> sizeFor(const std::string& key) {
  id dictionary = send<id, id>(standard(), "dictionaryForKey:", nsString(key));
  if (dictionary == nil) return std::nullopt;
  // A side that is missing or not a number (the settings can be edited by
  // hand) reads as 0 instead of raising.
  const auto side = [dictionary](const char* name) {
    id value = send<id, id>(dictionary, "valueForKey:", nsString(name));
    return value != nil && objc::respondsTo(value, "doubleValue") ? send<double>(value, "doubleValue") : 0.0;
  };
  return Size{side(kCalibrationWidthKey), side(kCalibrationHeightKey)};
}

void setSize(const std::string& key, Size value) {
  id numberClass = objc::classObject("NSNumber");
  id dictionary = send<id, unsigned long>(objc::classObject("NSMutableDictionary"), "dictionaryWithCapacity:", 2UL);
  send<void, id, id>(dictionary, "setObject:forKey:", send<id, double>(numberClass, "numberWithDouble:", value.width),
                     nsString(kCalibrationWidthKey));
  send<void, id, id>(dictionary, "setObject:forKey:", send<id, double>(numberClass, "numberWithDouble:", value.height),
                     nsString(kCalibrationHeightKey));
  send<void, id, id>(standard(), "setObject:forKey:", dictionary, nsString(key));
}

void remove(const std::string& key) { send<void, id>(standard(), "removeObjectForKey:", nsString(key)); }

}  // namespace shell::defaults
