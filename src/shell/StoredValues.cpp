#include "StoredValues.h"

#include "base/NumberFormat.h"
#include "base/Text.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace shell {
namespace {

// What a value that is no number is, as the log line says it.
std::string kindOf(const bridge::Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) return "a Boolean";
        if constexpr (std::is_same_v<T, std::string>) return "a text";
        if constexpr (std::is_same_v<T, bridge::DateValue>) return "a date";
        if constexpr (std::is_same_v<T, bridge::Dictionary>) return "a dictionary";
        if constexpr (std::is_same_v<T, bridge::Array>) return "a list";
        if constexpr (std::is_same_v<T, bridge::Bytes>) return "data";
        if constexpr (std::is_same_v<T, bridge::PackedColor>) return "a colour";
        if constexpr (std::is_same_v<T, bridge::FileValue>) return "a file";
        return "a value";
      },
      value.storage());
}

std::optional<double> numberOf(const bridge::Value& value) {
  return std::visit(
      [](const auto& v) -> std::optional<double> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
          return static_cast<double>(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return base::numberIn(v);
        } else {
          return std::nullopt;
        }
      },
      value.storage());
}

std::string ignored(std::string_view key, const std::string& what) {
  return "The setting \"" + std::string(key) + "\" holds " + what + "; it is ignored";
}

}  // namespace

StoredNumber storedNumber(std::string_view key, const bridge::Value& stored) {
  if (stored.isNil()) return {};
  if (const std::optional<double> number = numberOf(stored)) return {number, std::nullopt};
  return {std::nullopt, ignored(key, kindOf(stored) + ", not a number")};
}

StoredWholeNumber storedWholeNumber(std::string_view key, const bridge::Value& stored) {
  const StoredNumber number = storedNumber(key, stored);
  if (!number.value) return {std::nullopt, number.log};
  const double value = *number.value;
  // Written so that NaN fails too.
  if (value == std::trunc(value) && value >= static_cast<double>(std::numeric_limits<long>::min()) &&
      value < static_cast<double>(std::numeric_limits<long>::max())) {
    return {static_cast<long>(value), std::nullopt};
  }
  return {std::nullopt, ignored(key, base::numberText(value) + ", not a whole number")};
}

}  // namespace shell
