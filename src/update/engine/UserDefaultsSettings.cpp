/*
 * Keeps the engine's settings as a single dictionary under kSettingsKey in the standard user
 * defaults. Values are converted between StoredValue and Foundation objects: texts, numbers tagged
 * as boolean, integer or real, and anything else reported only by its class name. Each call runs
 * inside its own autorelease pool. setValue copies the dictionary, changes one key and writes the
 * whole dictionary back.
 */
#include "UserDefaultsSettings.h"

#include "objc/Ref.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Number.h"
#include "objc/ns/UserDefaults.h"

#include <cmath>
#include <stdexcept>

namespace update {
namespace {

// Integer values pass through a cast to NSInteger, so 3.0 becomes 3. A StoredOther has no native
// form and raises logic_error.
id nativeOf(const StoredValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return ns::String::make(*text).get();
  if (const auto* number = std::get_if<StoredNumber>(&value)) {
    switch (number->kind) {
      case StoredNumber::Kind::Boolean:
        return ns::Number::withBool(number->value != 0).get();
      case StoredNumber::Kind::Integer:
        return ns::Number::withInteger(static_cast<ns::NSInteger>(number->value)).get();
      case StoredNumber::Kind::Real:
        return ns::Number::withDouble(number->value).get();
    }
  }
  throw std::logic_error("the engine stores only texts and numbers");
}

}  // namespace

std::optional<StoredValue> UserDefaultsSettings::value(std::string_view key) const {
  objc::AutoreleasePool pool;
  const ns::Object stored(ns::UserDefaults::standard().dictionaryForKey(kSettingsKey).objectForKey(key));
  // A missing dictionary or a missing key both come back as no value.
  if (!stored) return std::nullopt;
  if (stored.isKindOf("NSString")) return ns::String(stored.get()).text();
  if (stored.isKindOf("NSNumber")) {
    const ns::Number boxed(stored.get());
    // The boolean test comes first because a boolean NSNumber also answers doubleValue.
    if (boxed.isBoolean()) return StoredNumber{boxed.boolValue() ? 1.0 : 0.0, StoredNumber::Kind::Boolean};
    const double number = boxed.doubleValue();
    // A whole number such as 2 is tagged Integer, while 2.5 is tagged Real.
    const auto kind = std::trunc(number) == number ? StoredNumber::Kind::Integer : StoredNumber::Kind::Real;
    return StoredNumber{number, kind};
  }
  // Any other kind is reported by class name only, so the caller can recognise it and discard it.
  return StoredOther{stored.className()};
}

void UserDefaultsSettings::setValue(std::string_view key, const std::optional<StoredValue>& value) {
  objc::AutoreleasePool pool;
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  const ns::Dictionary stored = defaults.dictionaryForKey(kSettingsKey);
  // With no dictionary stored yet, a new empty one is retained, so `copy` owns it just as it owns
  // a mutableCopy.
  const objc::Ref copy = stored ? stored.mutableCopy() : objc::Ref::retain(ns::MutableDictionary::make().get());
  const ns::MutableDictionary settings(copy.get());
  if (value) {
    settings.setObject(nativeOf(*value), key);
  } else {
    settings.removeObject(key);
  }
  // The whole dictionary is written back; keys this call did not touch keep the values copied
  // above.
  defaults.setObject(settings.get(), kSettingsKey);
}

}  // namespace update
