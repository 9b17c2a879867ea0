/*
 * Builds the switch's boxes from the track's centred, rounded origin.
 */
#include "SwitchGeometry.h"

#include <cmath>

namespace controls::switch_geometry {

Origin trackOrigin(double controlWidth, double controlHeight) {
  // E.g. a 41-point-wide control: (41 - 38) / 2 = 1.5 rounds to 2.
  return {std::round((controlWidth - kTrackWidth) / 2), std::round((controlHeight - kTrackHeight) / 2)};
}

Box track(Origin origin) { return {origin.x, origin.y, kTrackWidth, kTrackHeight}; }

Box knob(Origin origin, double knobPosition) { return {origin.x + knobPosition, origin.y + 1, kKnobSize, kKnobSize}; }

Box knobShadow(Origin origin, double knobPosition) {
  return {origin.x + knobPosition - 1, origin.y + 1, kKnobSize + 2, kKnobSize + 1};
}

Box focusRingMask(double controlWidth, double controlHeight) {
  const Origin origin = trackOrigin(controlWidth, controlHeight);
  // Flips y to a bottom-left origin: in a 31-high control the track's top of 5 gives 31 - (5 + 22)
  // = 4.
  return {origin.x, controlHeight - (origin.y + kTrackHeight), kTrackWidth, kTrackHeight};
}

Box focusRing(Origin origin) { return {origin.x - 1, origin.y - 1, kTrackWidth + 2, kTrackHeight + 2}; }

}  // namespace controls::switch_geometry
