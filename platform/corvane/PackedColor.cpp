/*
 * Converts colours between RGB and hue, saturation and value (each 0 to 1), and between colours
 * and their text forms, parsing hexadecimal digits by hand.
 */
#include "PackedColor.h"

#include "base/HexDigit.h"
#include "base/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace crv {
namespace {

// At most 8 digits, so the value fits in 32 bits. Any character that is not a hex digit fails, and
// value may then hold a partial result.
bool parseHex(const std::string& digits, std::uint32_t& value) {
  if (digits.empty() || digits.size() > 8) return false;
  value = 0;
  for (char c : digits) {
    const int d = base::hexDigitValue(c);
    if (d < 0) return false;
    value = (value << 4) | static_cast<std::uint32_t>(d);
  }
  return true;
}

// Rounds to the nearest byte: 0.5 gives 128.
std::uint8_t toByte(double fraction) { return static_cast<std::uint8_t>(std::lround(fraction * 255)); }

}  // namespace

Color Color::hsv(double hue, double saturation, double value, std::uint8_t transparency) {
  // A hue of 1 gives h = 6, sector 0 and f = 0. That picks {v, t, p} with t = p, which is red
  // again. A hue of 0.5 gives sector 3, f = 0, so (p, v, v): with s = v = 1 that is (0, 255, 255),
  // cyan.
  const double h = std::clamp(hue, 0.0, 1.0) * 6;
  const double s = std::clamp(saturation, 0.0, 1.0), v = std::clamp(value, 0.0, 1.0);
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  return Color{toByte(rgb[sector][0]), toByte(rgb[sector][1]), toByte(rgb[sector][2]), transparency};
}

double Color::value() const { return std::max({red, green, blue}) / 255.0; }

double Color::saturation() const {
  const int high = std::max({red, green, blue}), low = std::min({red, green, blue});
  // Black has no saturation; the check avoids dividing by zero.
  return high == 0 ? 0 : static_cast<double>(high - low) / high;
}

double Color::hue() const {
  const int high = std::max({red, green, blue}), low = std::min({red, green, blue});
  const double range = high - low;
  // Greys, including black and white, have hue 0.
  if (range == 0) return 0;
  double sixths;
  if (high == red) {
    sixths = (green - blue) / range;
  } else if (high == green) {
    sixths = 2 + (blue - red) / range;
  } else {
    sixths = 4 + (red - green) / range;
  }
  // For (255, 0, 128), red is highest, the range is 255 and sixths is -128/255, about -0.502.
  // Adding 6 gives 5.498, and the hue is about 0.916.
  return (sixths < 0 ? sixths + 6 : sixths) / 6;
}

std::string toText(Color color) {
  return "&h" + base::hexText(color.packed(), base::LetterCase::Upper, 8);
}

bool fromText(const std::string& text, Color& color) {
  std::uint32_t value = 0;
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H')) {
    const std::string digits = text.substr(2);
    // The &h form takes exactly 6 or 8 digits; with 6 the top byte is 0, so the colour is opaque.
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
      // In "#RRGGBBAA" the last byte is opacity. "#FF000080" gives red with a transparency of 255
      // - 128 = 127.
      color = Color::fromPacked(value >> 8);
      color.alpha = static_cast<std::uint8_t>(255 - (value & 0xFF));
      return true;
    }
  }
  return false;
}

}  // namespace crv
