/*
 * Picks the switch's track colours by appearance name and derives its on fill from the accent
 * colour.
 */
#include "SwitchColors.h"

namespace controls::switch_colors {

crv::Color track(std::string_view appearanceName) {
  return appearanceName.find("Dark") != std::string_view::npos ? kTrackDark : kTrackLight;
}

crv::Color trackOutline(std::string_view appearanceName) {
  return appearanceName.find("Dark") != std::string_view::npos ? kTrackDark : kTrackOutlineLight;
}

crv::Color selection(crv::Color accent) {
  // E.g. an accent of value 0.60 fills at 0.52, with its hue and saturation kept.
  return crv::Color::hsv(accent.hue(), accent.saturation(), accent.value() - 0.08);
}

}  // namespace controls::switch_colors
