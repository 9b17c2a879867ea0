/*
 * Converts colours to and from text. toText writes the packed value as "&h" followed by eight
 * upper-case hex digits. fromText reads that "&h" form (either case of h) with six or eight
 * digits, or a "#" form with six or eight digits, and leaves `color` untouched when it returns
 * false.
 */
#include "Color.h"

#include <cctype>
#include <cstdio>

namespace crv {
namespace {

bool parseHex(const std::string& digits, std::uint32_t& value) {
  // At most eight digits, so the value always fits in 32 bits; an empty run fails.
  if (digits.empty() || digits.size() > 8) return false;
  value = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // Each digit shifts the value left by one nibble: "1A" gives 0x1 and then 0x1A.
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return true;
}

}  // namespace

std::string toText(Color color) {
  char text[16];
  std::snprintf(text, sizeof text, "&h%08X", static_cast<unsigned>(color.packed()));
  return text;
}

bool fromText(const std::string& text, Color& color) {
  std::uint32_t value = 0;
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H')) {
    const std::string digits = text.substr(2);
    // Any other digit count, such as five or seven, fails even when the digits are valid hex.
    if ((digits.size() != 6 && digits.size() != 8) || !parseHex(digits, value)) return false;
    color = Color::fromPacked(value);
    return true;
  }
  if (!text.empty() && text[0] == '#') {
    const std::string digits = text.substr(1);
    if (digits.size() == 6 && parseHex(digits, value)) {
      color = Color::fromPacked(value);
      return true;
    }
    if (digits.size() == 8 && parseHex(digits, value)) {
      // With eight "#" digits, the top six are the colour and the trailing byte becomes alpha as
      // 255 minus it: "#FF000080" packs 0xFF0000 and sets alpha to 255 - 128 = 127.
      color = Color::fromPacked(value >> 8);
      color.alpha = static_cast<std::uint8_t>(255 - (value & 0xFF));
      return true;
    }
  }
  return false;
}

}  // namespace crv
