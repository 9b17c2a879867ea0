#include "ShellDefaults.h"

#include "Calibration.h"
#include "StoredValues.h"
#include "bridge/Foundation.h"
#include "kit/ValueConversionNames.h"
#include "corvane/SystemLog.h"
#include "objc/ns/Number.h"
#include "objc/ns/String.h"
#include "objc/ns/UserDefaults.h"

#include <set>
#include <variant>

namespace shell::defaults {

namespace {
// Each refused value is logged once per run, not at every read of it.
void logOnce(const std::optional<std::string>& line) {
  static auto* logged = new std::set<std::string>;
  if (line && logged->insert(*line).second) crv::systemDebugLog(*line);
}
}  // namespace

ns::UserDefaults standard() { return ns::UserDefaults(objc::objectOf(Foundation::NSUserDefaultsStandard())); }

namespace {
// What is stored under `key`, as the program's value (none when nothing is).
bridge::Value valueFor(const std::string& key) { return Pelkit::CorvaneValue(standard().objectForKey(key)); }
}  // namespace

bool boolFor(const char* key) { return standard().boolForKey(key); }

std::string stringFor(const char* key) { return standard().stringForKey(key); }

namespace {
// GNUstep keeps a stored value that is equal to the one set, and to it true
// is 1 and false 0: a Boolean where a number belongs would stay, and go on
// reading as no number.
void setAsideABoolean(const char* key) {
  if (std::holds_alternative<bool>(valueFor(key).storage())) standard().removeObject(key);
}
}  // namespace

void setInteger(const char* key, long value) {
  setAsideABoolean(key);
  standard().setInteger(value, key);
}

void setDouble(const char* key, double value) {
  setAsideABoolean(key);
  standard().setDouble(value, key);
}

void setBool(const char* key, bool value) { standard().setBool(value, key); }

void setString(const char* key, const std::string& value) { standard().setObject(ns::String::make(value).get(), key); }

std::optional<base::DoubleSize> sizeFor(const std::string& key) {
  const ns::Dictionary dictionary = standard().dictionaryForKey(key);
  if (!dictionary) return std::nullopt;
  // A side that is missing or not a number (the settings can be edited by
  // hand) reads as 0 instead of raising.
  const auto side = [&](const char* name) {
    const StoredNumber number =
        storedNumber(key + "." + name, Pelkit::CorvaneValue(dictionary.objectForKey(name)));
    logOnce(number.log);
    return number.value.value_or(0.0);
  };
  return base::DoubleSize{side(kCalibrationWidthKey), side(kCalibrationHeightKey)};
}

void setSize(const std::string& key, base::DoubleSize value) {
  const ns::MutableDictionary dictionary = ns::MutableDictionary::make(2);
  dictionary.setObject(ns::Number::withDouble(value.width).get(), kCalibrationWidthKey);
  dictionary.setObject(ns::Number::withDouble(value.height).get(), kCalibrationHeightKey);
  standard().setObject(dictionary.get(), key);
}

void remove(const std::string& key) { standard().removeObject(key); }

double lengthFor(const char* key, LengthKind kind) {
  const StoredNumber number = storedNumber(key, valueFor(key));
  logOnce(number.log);
  if (!number.value) return 0;
  const StoredLength length = storedLength(key, kind, *number.value);
  logOnce(length.log);
  return length.millimetres;
}

long wholeNumberFor(const char* key, WholeNumberRange range) {
  const StoredWholeNumber number = storedWholeNumber(key, valueFor(key), range);
  logOnce(number.log);
  return number.value.value_or(0);
}

std::optional<base::DoubleSize> calibrationFor(const std::string& key, base::DoubleSize points) {
  const std::optional<base::DoubleSize> stored = sizeFor(key);
  if (!stored) return std::nullopt;
  const StoredCalibration calibration = storedCalibration(key, *stored, points);
  logOnce(calibration.log);
  return calibration.millimetres;
}

}  // namespace shell::defaults
