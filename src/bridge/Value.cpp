/*
 * Turns a Value into its text by visiting the variant, where each alternative type chooses its own
 * format. Nil and the two collection types give empty text.
 */
#include "bridge/Value.h"

#include "base/Text.h"
#include "bridge/DateTimeText.h"

#include <cmath>

namespace bridge {

std::string Value::toText() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          // A float is widened to double so that one number format serves both types.
          return base::numberText(static_cast<double>(v));
        } else if constexpr (std::is_integral_v<T>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, PackedColor>) {
          // Formats as "&h" followed by eight upper-case hex digits of the packed value:
          // transparency, red, green, blue.
          return "&h" + base::hexText(v.value, base::LetterCase::Upper, 8);
        } else if constexpr (std::is_same_v<T, FileValue>) {
          return v.path.string();
        } else if constexpr (std::is_same_v<T, DateValue>) {
          // floor, not truncation: -1.5 seconds becomes -2, so a moment before 1970 falls on the
          // earlier whole second; the fraction is dropped.
          const auto whole = static_cast<long long>(std::floor(v.secondsSince1970));
          return SQLDateTimeLocal(Moment{std::chrono::seconds{whole}});
        } else if constexpr (std::is_same_v<T, Bytes>) {
          // The bytes are copied as they are, without any check that they form valid UTF-8.
          return std::string(v.begin(), v.end());
        } else {
          return {};  // collections have no text of their own
        }
      },
      storage_);
}

}  // namespace bridge
