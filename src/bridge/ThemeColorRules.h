#pragma once
// The two colours of the theme cache that are computed rather than asked for.

#include <cstdint>

namespace macOSThemeColors {

struct Channels {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Channels&, const Channels&) = default;
};

// The label colour inverted; no channel of the result is ever 0.
Channels invertedLabelChannels(Channels label);

// Dark appearance: the system text colour is light.
inline bool isDarkForTextRed(int textRed) { return textRed > 50; }

}  // namespace macOSThemeColors
