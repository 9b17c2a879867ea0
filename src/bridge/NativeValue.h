#pragma once
// A native object converted for the program: a wrapper (for dictionaries,
// arrays and objects no rule converts) or a program value (numbers, text,
// Booleans, dates, data ...), or null.

#include "bridge/OSObject.h"
#include "bridge/Value.h"

#include <memory>
#include <variant>

namespace bridge {

class NativeValue {
 public:
  NativeValue() = default;
  NativeValue(std::shared_ptr<OSObject> wrapper) : storage_(std::move(wrapper)) {}
  NativeValue(bridge::Value value) : storage_(std::move(value)) {}

  bool isNull() const {
    if (auto* value = std::get_if<bridge::Value>(&storage_)) return value->isNil();
    if (auto* wrapper = std::get_if<std::shared_ptr<OSObject>>(&storage_)) return *wrapper == nullptr;
    return true;
  }
  // The wrapper as `Wrapper`, or none when the value holds another kind.
  template <typename Wrapper = OSObject>
  std::shared_ptr<Wrapper> wrapper() const {
    auto* held = std::get_if<std::shared_ptr<OSObject>>(&storage_);
    return held ? std::dynamic_pointer_cast<Wrapper>(*held) : nullptr;
  }
  // The program value; a Nil value for wrappers and null.
  bridge::Value value() const {
    auto* held = std::get_if<bridge::Value>(&storage_);
    return held ? *held : bridge::Value{};
  }

 private:
  std::variant<std::monostate, std::shared_ptr<OSObject>, bridge::Value> storage_;
};

}  // namespace bridge
