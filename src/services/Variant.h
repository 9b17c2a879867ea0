#pragma once
// The value a bus message or an animation carries: nothing, a Boolean, an
// integer, a double, a text, a named structure held as its bytes (for example
// "Foundation.NSSize" as two little-endian doubles), or a reference to a
// program object, shared or weak. Pure: no platform here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace services {

// A structure value: its type name and its bytes in their stored order.
struct StructureValue {
  std::string name;
  std::vector<std::uint8_t> bytes;
  friend bool operator==(const StructureValue&, const StructureValue&) = default;
};

// A program object with the static type it was stored as, so that a reader
// can ask for it by that type.
struct ObjectValue {
  std::shared_ptr<void> strong;  // empty for a weak reference
  std::weak_ptr<void> weak;
  std::type_index type = typeid(void);
  bool isWeak = false;
};

class Variant {
 public:
  Variant() = default;
  Variant(bool value) : value_(value) {}  // NOLINT: implicit like the values it wraps
  Variant(int value) : value_(static_cast<std::int64_t>(value)) {}
  Variant(std::int64_t value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(std::string text) : value_(std::move(text)) {}
  Variant(const char* text) : value_(std::string(text)) {}
  Variant(StructureValue structure) : value_(std::move(structure)) {}

  template <typename T>
  static Variant object(std::shared_ptr<T> object) {
    Variant v;
    if (object) v.value_ = ObjectValue{std::static_pointer_cast<void>(object), {}, typeid(T), false};
    return v;
  }
  template <typename T>
  static Variant weakObject(const std::shared_ptr<T>& object) {
    Variant v;
    if (object) v.value_ = ObjectValue{{}, std::static_pointer_cast<void>(object), typeid(T), true};
    return v;
  }
  static Variant structure(std::string name, std::vector<std::uint8_t> bytes) {
    return Variant(StructureValue{std::move(name), std::move(bytes)});
  }

  bool isNone() const { return std::holds_alternative<std::monostate>(value_); }
  bool isBoolean() const { return std::holds_alternative<bool>(value_); }
  bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
  bool isDouble() const { return std::holds_alternative<double>(value_); }
  bool isNumber() const { return isInteger() || isDouble() || isBoolean(); }
  bool isText() const { return std::holds_alternative<std::string>(value_); }
  bool isStructure() const { return std::holds_alternative<StructureValue>(value_); }
  bool isObject() const { return std::holds_alternative<ObjectValue>(value_); }

  // Numbers convert among themselves; anything else reads as 0 / false.
  bool toBoolean() const;
  std::int64_t toInteger() const;
  double toDouble() const;
  // The text of a text value, of a number in decimal, "" otherwise.
  std::string toText() const;
  // The structure, when this is a structure of that type name.
  const StructureValue* structureNamed(const std::string& name) const;

  // The object, when it was stored as exactly T and (for a weak reference)
  // is still alive; empty otherwise.
  template <typename T>
  std::shared_ptr<T> objectAs() const {
    const auto* o = std::get_if<ObjectValue>(&value_);
    if (o == nullptr || o->type != std::type_index(typeid(T))) return nullptr;
    std::shared_ptr<void> p = o->isWeak ? o->weak.lock() : o->strong;
    return std::static_pointer_cast<T>(p);
  }
  // Whether this refers to exactly this object (weak references included).
  bool refersTo(const void* object) const;

  friend bool operator==(const Variant& a, const Variant& b);

 private:
  std::variant<std::monostate, bool, std::int64_t, double, std::string, StructureValue, ObjectValue>
      value_;
};

}  // namespace services
