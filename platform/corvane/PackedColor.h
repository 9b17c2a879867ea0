#pragma once
// The class library's colour value: 8-bit red, green and blue and an 8-bit
// transparency (0 opaque, 255 invisible). Packed into 32 bits as 0xTTRRGGBB.

#include <cstdint>
#include <string>

namespace crv {

struct Color {
  std::uint8_t red = 0, green = 0, blue = 0;
  std::uint8_t alpha = 0;  // transparency: 0 opaque .. 255 invisible

  static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t transparency = 0) {
    return Color{r, g, b, transparency};
  }
  static constexpr Color fromPacked(std::uint32_t packed) {
    return Color{static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
                 static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 24)};
  }
  constexpr std::uint32_t packed() const {
    return (std::uint32_t{alpha} << 24) | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
  }
  // Opacity as a fraction, 1 for opaque.
  constexpr double opacity() const { return (255 - alpha) / 255.0; }

  // The colour of a hue, saturation and value, each from 0 to 1 (outside
  // values are taken to the nearest end; a hue of 1 is red again).
  static Color hsv(double hue, double saturation, double value, std::uint8_t transparency = 0);
  double hue() const;
  double saturation() const;
  double value() const;

  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack = Color::rgb(0, 0, 0);
inline constexpr Color kWhite = Color::rgb(255, 255, 255);
inline constexpr Color kClear = Color::rgb(0, 0, 0, 255);

// The text form of a stored colour: "&h" and the eight hexadecimal digits of
// the packed value ("&h00FF0000" is opaque red).
std::string toText(Color color);
// The colour a text stands for: "&hTTRRGGBB", "&hRRGGBB", "#RRGGBB" or
// "#RRGGBBAA" (AA opacity, web order); false when it stands for none.
bool fromText(const std::string& text, Color& color);

}  // namespace crv
