#pragma once
// Lenient reading of numbers from text: the leading number of the text,
// 0 when there is none.

#include <cstdint>
#include <string_view>

namespace bridge {

// The integer at the start of `text` (after blanks, with an optional sign);
// any fraction or trailing text is dropped; 0 when the text holds no number.
// Values beyond the 64-bit range are clamped.
std::int64_t leadingInteger(std::string_view text);

}  // namespace bridge
