/*
 * Reads a Variant's held alternative as another kind and compares two Variants. The numeric
 * readers test the alternatives one at a time with std::get_if, so only bool, integer and double
 * convert. Text, structures, objects and an empty value fall through to 0, false or an empty text.
 */
#include "Variant.h"

#include <type_traits>

namespace services {

bool Variant::toBoolean() const {
  if (const auto* b = std::get_if<bool>(&value_)) return *b;
  if (const auto* i = std::get_if<std::int64_t>(&value_)) return *i != 0;
  if (const auto* d = std::get_if<double>(&value_)) return *d != 0.0;
  return false;
}

std::int64_t Variant::toInteger() const {
  if (const auto* b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
  if (const auto* i = std::get_if<std::int64_t>(&value_)) return *i;
  // The cast truncates toward zero: 2.9 gives 2, and -2.9 gives -2.
  if (const auto* d = std::get_if<double>(&value_)) return static_cast<std::int64_t>(*d);
  return 0;
}

double Variant::toDouble() const {
  if (const auto* d = std::get_if<double>(&value_)) return *d;
  // Every value other than a double goes through toInteger, so true comes back as 1.0 and a text
  // as 0.0.
  return static_cast<double>(toInteger());
}

std::string Variant::toText() const {
  if (const auto* s = std::get_if<std::string>(&value_)) return *s;
  if (const auto* b = std::get_if<bool>(&value_)) return *b ? "True" : "False";
  if (const auto* i = std::get_if<std::int64_t>(&value_)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value_)) {
    // std::to_string keeps six decimals, so 2.5 gives "2.500000", which trims to "2.5", and 3.0
    // trims through "3." to "3".
    std::string text = std::to_string(*d);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  }
  return {};
}

const StructureValue* Variant::structureNamed(const std::string& name) const {
  const auto* s = std::get_if<StructureValue>(&value_);
  return s != nullptr && s->name == name ? s : nullptr;
}

bool Variant::refersTo(const void* object) const {
  const auto* o = std::get_if<ObjectValue>(&value_);
  if (o == nullptr || object == nullptr) return false;
  if (!o->isWeak) return o->strong.get() == object;
  // An expired weak reference locks to null, which never equals the non-null object checked above.
  return o->weak.lock().get() == object;
}

bool operator==(const Variant& a, const Variant& b) {
  if (a.value_.index() != b.value_.index()) return false;
  if (const auto* oa = std::get_if<ObjectValue>(&a.value_)) {
    const auto& ob = std::get<ObjectValue>(b.value_);
    // Both sides are compared as locked pointers, so a strong and a weak reference to the same
    // object with the same stored type compare equal.
    auto pa = oa->isWeak ? oa->weak.lock() : oa->strong;
    auto pb = ob.isWeak ? ob.weak.lock() : ob.strong;
    return pa == pb && oa->type == ob.type;
  }
  return std::visit(
      [&b](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, ObjectValue>) {
          return false;  // handled above
        } else {
          return value == std::get<T>(b.value_);
        }
      },
      a.value_);
}

}  // namespace services
