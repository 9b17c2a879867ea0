#pragma once
// Typed reads of the feed's JSON values, none of which throws: a value of
// another type than the format gives reads as none. Pure: no platform here.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update::feed {

using Json = nlohmann::ordered_json;

// The member of an object, or null when it is absent (or `object` is no object).
const Json* member(const Json& object, std::string_view key);

// A whole number read as a signed 64-bit integer (fractions truncated); none
// for another type or a number out of that range.
std::optional<std::int64_t> integerOf(const Json& value);

// A text value's text; none for another type.
std::optional<std::string> textOf(const Json& value);

// A value's text as a message shows it: a text as itself, anything else as
// compact JSON.
std::string displayText(const Json& value);

}  // namespace update::feed
