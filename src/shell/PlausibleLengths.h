#pragma once
// The one statement of how long each kind of length the program is given can
// plausibly be. Typed lengths outside their range are refused; stored ones are
// treated as absent, so that nothing implausible reaches the notch's drawing.

#include "base/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace shell {

enum class LengthKind {
  DisplayWidth,          // a display's physical panel, millimetres
  DisplayHeight,
  NotchWidth,            // the simulated notch, millimetres
  NotchHeight,
  SimulatedScreenWidth,  // the span the notch is centred on, millimetres
};

// Inclusive bounds in millimetres.
struct LengthRange {
  double least = 0;
  double most = 0;
};

// From a watch-sized panel to a wall of screens; a notch from a tenth of a
// millimetre (which the 3-point minimum then shows) to a metre.
LengthRange plausibleRange(LengthKind kind);

// Finite and within the kind's range.
bool isPlausible(LengthKind kind, double millimetres);

// A length read from the settings under `key`, where 0 is the key's own
// "none" (the default notch size, the display's own width): the value when it
// is 0 or plausible. Anything else is treated as absent, that is 0, and
// `log` holds the one line that names the key.
struct StoredLength {
  double millimetres = 0;
  std::optional<std::string> log;
};
StoredLength storedLength(std::string_view key, LengthKind kind, double stored);

// A stored calibration: the size when both sides are plausible panel sides;
// nothing (no calibration) otherwise, with a log line unless the entry reads
// as (0, 0), which is no calibration already.
struct StoredCalibration {
  std::optional<base::DoubleSize> millimetres;
  std::optional<std::string> log;
};
StoredCalibration storedCalibration(std::string_view key, base::DoubleSize stored);

// The panel size a display reports, or (0, 0), no size, when a side of it is
// not plausible: the notch is then fitted as on a display that reports none.
base::DoubleSize reportedPanelSize(base::DoubleSize reported);

}  // namespace shell
