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

// Points per millimetre a display can have on either axis, from a wall of
// lights a centimetre apart to the densest panels made. The notch is sized
// through this density: a panel of plausible sides can still give an absurd
// one (10 mm across 1920 points), which would draw the notch metres wide.
struct DensityRange {
  double least = 0;
  double most = 0;
};
DensityRange plausibleDensity();
bool isPlausibleDensity(double pointsPerMM);

// The sides a display panel `points` across (or high) can have: the kind's
// range, narrowed to plausible densities. A display of no known point size
// (0 or not finite) is bound by the kind's range alone.
LengthRange plausiblePanelSide(LengthKind kind, double points);

// Whether `millimetres` can be the panel of a display of `points`: both sides
// within their plausible panel sides.
bool isPlausiblePanel(base::DoubleSize millimetres, base::DoubleSize points);

// A length read from the settings under `key`, where 0 is the key's own
// "none" (the default notch size, the display's own width): the value when it
// is 0 or plausible. Anything else is treated as absent, that is 0, and
// `log` holds the one line that names the key.
struct StoredLength {
  double millimetres = 0;
  std::optional<std::string> log;
};
StoredLength storedLength(std::string_view key, LengthKind kind, double stored);

// A stored calibration of a display of `points`: the size when it is a
// plausible panel for it; nothing (no calibration) otherwise, with a log line
// unless the entry reads as (0, 0), which is no calibration already.
struct StoredCalibration {
  std::optional<base::DoubleSize> millimetres;
  std::optional<std::string> log;
};
StoredCalibration storedCalibration(std::string_view key, base::DoubleSize stored, base::DoubleSize points);

// The panel size a display of `points` reports, or (0, 0), no size, when it is
// no plausible panel for it: the notch is then fitted as on a display that
// reports none, and the log line (unless it reported none already) says the
// size as reported and why it is not used. `display` names the display.
struct ReportedPanel {
  base::DoubleSize millimetres;
  std::optional<std::string> log;
};
ReportedPanel reportedPanelSize(base::DoubleSize reported, base::DoubleSize points, std::string_view display);

}  // namespace shell
