/*
 * Reads typed values out of feed JSON without throwing: each reader checks the value's type before
 * any get, so a wrong type yields none or null instead of the library's type exception.
 */
#include "FeedFields.h"

#include <cmath>
#include <limits>

namespace update::feed {

const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::int64_t> integerOf(const Json& value) {
  // nlohmann reports unsigned numbers as integers too, so they are kept out here and range-checked
  // below.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    const std::uint64_t number = value.get<std::uint64_t>();
    // For example 9223372036854775808, one past the signed maximum, reads as none rather than
    // wrapping negative.
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_float()) {
    // Truncation goes toward zero: -2.7 reads as -2 and 2.7 as 2.
    const double number = std::trunc(value.get<double>());
    // 2^63 is the first double past the range.
    if (!std::isfinite(number) || number < -9223372036854775808.0 || number >= 9223372036854775808.0) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  return std::nullopt;
}

std::optional<std::string> textOf(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

std::string displayText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  // An indent of -1 gives compact one-line JSON, and the replace handler substitutes invalid UTF-8
  // instead of throwing from dump.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace update::feed
