/*
 * Turns stored notch settings into the values the window uses: collection flags, a colour, an
 * opening display and the drag test.
 */
#include "NotchSettings.h"

#include <cmath>

namespace shell {

unsigned long notchCollectionBehavior(const NotchSpaceOptions& options) {
  unsigned long behavior = 0;
  // The flags are distinct bits, so adding them equals or-ing them; all options false gives 1 + 16
  // + 256 = 273.
  if (!options.showInOneSpace) behavior += kCanJoinAllSpaces;
  if (!options.hiddenInExpose) behavior += kStationary;
  if (!options.hiddenInFullScreen) behavior += kFullScreenAuxiliary;
  return behavior;
}

std::optional<crv::Color> notchColorFromSetting(std::string_view text) {
  crv::Color color;
  if (text.empty() || !crv::fromText(std::string(text), color)) return std::nullopt;
  return color;
}

std::string notchColorSettingText(crv::Color color) { return crv::toText(color); }

long notchOpeningScreen(long storedIndex, long screenCount) {
  // With 3 displays, 2 stays 2, while 3, 0 or -1 give 0.
  if (storedIndex >= screenCount || storedIndex < 1) return 0;
  return storedIndex;
}

bool dragShouldStart(double x, double pressX) { return std::fabs(x - pressX) > kDragThreshold; }

}  // namespace shell
