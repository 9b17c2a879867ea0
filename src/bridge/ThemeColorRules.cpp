/*
 * Computes the inverted label colour channel by channel.
 */
#include "bridge/ThemeColorRules.h"

#include <algorithm>

namespace macOSThemeColors {

Channels invertedLabelChannels(Channels label) {
  auto invert = [](std::uint8_t channel) {
    // Channel 255 gives 0, which is lifted to 1; channel 10 gives 245.
    return static_cast<std::uint8_t>(std::max(255 - channel, 1));
  };
  return {invert(label.red), invert(label.green), invert(label.blue)};
}

}  // namespace macOSThemeColors
