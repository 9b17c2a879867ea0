#include "StoredValues.h"

#include "base/NumberFormat.h"
#include "base/Text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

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

// A stored number as a whole number: whether it is one, its value when that
// fits a long, and the value as it is stored, for the log.
struct StoredWhole {
  bool whole = false;
  std::optional<long> value;
  std::string shown;
};

// An integer as it is stored, to its last digit: 2^63 - 1 stays
// 9223372036854775807, where a double would make it 9223372036854775808.
template <typename Integer>
StoredWhole wholeOfInteger(Integer stored) {
  const bool fits = std::in_range<long>(stored);
  return {true, fits ? std::optional<long>(static_cast<long>(stored)) : std::nullopt, std::to_string(stored)};
}

// A stored text as a log line says it: as it stands, cut short.
std::string textAsStored(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  const std::string_view trimmed = base::trimWhitespace(text);
  return trimmed.size() > kLongest ? std::string(trimmed.substr(0, kLongest)) + "..." : std::string(trimmed);
}

// A text holds digits alone, signed or not, as the defaults tool stores a
// whole number typed on its command line: read to its last digit too.
std::optional<StoredWhole> wholeOfText(std::string_view text) {
  const std::string_view digits = base::trimWhitespace(text);
  std::string_view unsigned_ = digits;
  if (!unsigned_.empty() && (unsigned_[0] == '+' || unsigned_[0] == '-')) unsigned_.remove_prefix(1);
  if (unsigned_.empty() || unsigned_.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const std::string_view parsed = digits[0] == '+' ? digits.substr(1) : digits;
  long value = 0;
  const auto [end, error] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
  const bool fits = error == std::errc() && end == parsed.data() + parsed.size();
  return StoredWhole{true, fits ? std::optional<long>(value) : std::nullopt, textAsStored(digits)};
}

StoredWhole wholeOf(const bridge::Value& stored, double number) {
  const std::optional<StoredWhole> whole = std::visit(
      [](const auto& v) -> std::optional<StoredWhole> {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
          return wholeOfInteger(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return wholeOfText(v);
        } else {
          return std::nullopt;
        }
      },
      stored.storage());
  if (whole) return *whole;
  // A real number is said in the shortest form that reads back as the same
  // double; a text of one ("1e9", "2.5") as it stands.
  const std::string shown = std::holds_alternative<std::string>(stored.storage())
                                ? textAsStored(std::get<std::string>(stored.storage()))
                                : base::numberText(number);
  // 2^63 itself is no long.
  if (!std::isfinite(number) || number != std::trunc(number)) return {false, std::nullopt, shown};
  const bool fits = number >= static_cast<double>(std::numeric_limits<long>::min()) &&
                    number < static_cast<double>(std::numeric_limits<long>::max());
  return {true, fits ? std::optional<long>(static_cast<long>(number)) : std::nullopt, shown};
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

StoredWholeNumber storedWholeNumber(std::string_view key, const bridge::Value& stored, WholeNumberRange range) {
  const StoredNumber number = storedNumber(key, stored);
  if (!number.value) return {std::nullopt, number.log};
  const StoredWhole whole = wholeOf(stored, *number.value);
  if (!whole.whole) return {std::nullopt, ignored(key, whole.shown + ", not a whole number")};
  if (whole.value && *whole.value >= range.least && *whole.value <= range.most) return {whole.value, std::nullopt};
  return {std::nullopt, ignored(key, whole.shown + ", outside " + std::to_string(range.least) + " to " +
                                         std::to_string(range.most))};
}

}  // namespace shell
