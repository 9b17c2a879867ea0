/*
 * Turns a Value into text by visiting whichever alternative it holds. stringValue routes booleans
 * through their own overload.
 */
#include "Value.h"

#include "DateFormatting.h"
#include "Formatting.h"

#include <cmath>
#include <cstdio>

namespace Pelkit {

std::string Value::toText() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          return numberText(static_cast<double>(v));
        } else if constexpr (std::is_integral_v<T>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, PackedColor>) {
          char buffer[16];
          // Colours print as "&h" followed by eight upper-case hex digits, e.g. 0xFF8000 as
          // "&h00FF8000". The 16-byte buffer fits those 10 characters and the terminator.
          std::snprintf(buffer, sizeof buffer, "&h%08X", v.value);
          return buffer;
        } else if constexpr (std::is_same_v<T, FileItem>) {
          return v.path.string();
        } else if constexpr (std::is_same_v<T, DateValue>) {
          // Fractional seconds are floored, so 12.9 becomes 12 and -0.5 becomes -1.
          return SQLDateTimeLocal(Moment{std::chrono::seconds{static_cast<long long>(std::floor(v.secondsSince1970))}});
        } else if constexpr (std::is_same_v<T, Bytes>) {
          return std::string(v.begin(), v.end());
        } else {
          return {};  // collections have no text of their own
        }
      },
      storage_);
}

std::string stringValue(const Value& value) {
  // Booleans skip toText's "True"/"False" and go to the bool overload of stringValue instead.
  if (value.is<bool>()) return stringValue(value.as<bool>());
  return value.toText();
}

}  // namespace Pelkit
