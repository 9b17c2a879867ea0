/*
 * Holds the plausible ranges for lengths and for density and combines them into a per-panel check.
 * Stored or reported values that fail the check become 0 or none, with a log line naming the key
 * or display.
 */
#include "PlausibleLengths.h"

#include "base/Text.h"

#include <algorithm>
#include <cmath>

namespace shell {

LengthRange plausibleRange(LengthKind kind) {
  switch (kind) {
    case LengthKind::DisplayWidth:
    case LengthKind::DisplayHeight:
    case LengthKind::SimulatedScreenWidth: return {10, 10000};
    case LengthKind::NotchWidth:
    case LengthKind::NotchHeight: return {0.1, 1000};
  }
  // Reached only for a value outside the enumerators; the empty range {0, 0} then lets isPlausible
  // accept exactly 0 and nothing else.
  return {};
}

bool isPlausible(LengthKind kind, double millimetres) {
  const LengthRange range = plausibleRange(kind);
  // Written so that NaN fails too.
  return millimetres >= range.least && millimetres <= range.most;
}

// 0.1 is 2.5 dots per inch; 40 is 1016.
DensityRange plausibleDensity() { return {0.1, 40}; }

bool isPlausibleDensity(double pointsPerMM) {
  const DensityRange range = plausibleDensity();
  return pointsPerMM >= range.least && pointsPerMM <= range.most;
}

LengthRange plausiblePanelSide(LengthKind kind, double points) {
  const LengthRange range = plausibleRange(kind);
  // Both tests are needed: !(points > 0) catches 0, negatives and NaN, and isfinite catches
  // infinity.
  if (!(points > 0) || !std::isfinite(points)) return range;
  const DensityRange density = plausibleDensity();
  // For 1920 points across a DisplayWidth: max(10, 1920 / 40) = 48, and min(10000, 1920 / 0.1 =
  // 19200) = 10000, so the range is 48 to 10000 mm.
  return {std::max(range.least, points / density.most), std::min(range.most, points / density.least)};
}

bool isPlausiblePanel(base::DoubleSize millimetres, base::DoubleSize points) {
  const auto fits = [](LengthKind kind, double side, double across) {
    const LengthRange range = plausiblePanelSide(kind, across);
    // This is the same comparison as in isPlausible, so a NaN side fails.
    return side >= range.least && side <= range.most;
  };
  return fits(LengthKind::DisplayWidth, millimetres.width, points.width) &&
         fits(LengthKind::DisplayHeight, millimetres.height, points.height);
}

namespace {
std::string rangeText(LengthRange range) {
  return base::numberText(range.least) + " to " + base::numberText(range.most) + " mm";
}
std::string rangeText(LengthKind kind) { return rangeText(plausibleRange(kind)); }

std::string sizeText(base::DoubleSize millimetres) {
  return base::numberText(millimetres.width) + " x " + base::numberText(millimetres.height) + " mm";
}

// Why `millimetres` is no panel of a display of `points`.
std::string whyNoPanel(base::DoubleSize millimetres, base::DoubleSize points) {
  // This branch covers a side outside the fixed range; only DisplayWidth's range is named, which
  // equals DisplayHeight's.
  if (!isPlausible(LengthKind::DisplayWidth, millimetres.width) ||
      !isPlausible(LengthKind::DisplayHeight, millimetres.height)) {
    return "outside " + rangeText(LengthKind::DisplayWidth) + " on a side";
  }
  // When this line is reached, both sides passed the fixed range, so at least one failed the range
  // narrowed by density.
  return "outside " + rangeText(plausiblePanelSide(LengthKind::DisplayWidth, points.width)) + " wide or " +
         rangeText(plausiblePanelSide(LengthKind::DisplayHeight, points.height)) + " high for a display of " +
         base::numberText(points.width) + " x " + base::numberText(points.height) + " points";
}
}  // namespace

StoredLength storedLength(std::string_view key, LengthKind kind, double stored) {
  // A stored 0 passes through as the key's own none; a NotchWidth of 2000 fails and gives 0 with a
  // log line.
  if (stored == 0 || isPlausible(kind, stored)) return {stored == 0 ? 0.0 : stored, std::nullopt};
  return {0, "The setting \"" + std::string(key) + "\" holds " + base::numberText(stored) +
                 ", outside " + rangeText(kind) + "; it is ignored"};
}

StoredCalibration storedCalibration(std::string_view key, base::DoubleSize stored, base::DoubleSize points) {
  if (isPlausiblePanel(stored, points)) return {stored, std::nullopt};
  // This test comes after the panel test, so (0, 0) gets no log line; (0, 0) always fails that
  // test because 0 is under the 10 mm least.
  if (stored.width == 0 && stored.height == 0) return {};
  return {std::nullopt, "The setting \"" + std::string(key) + "\" holds " + sizeText(stored) + ", " +
                            whyNoPanel(stored, points) + "; the display's own size is used"};
}

ReportedPanel reportedPanelSize(base::DoubleSize reported, base::DoubleSize points, std::string_view display) {
  if (isPlausiblePanel(reported, points)) return {reported, std::nullopt};
  // The order matches storedCalibration: a reported (0, 0) comes back as (0, 0) with no log line.
  if (reported.width == 0 && reported.height == 0) return {};
  return {{}, "The display \"" + std::string(display) + "\" reports a panel of " + sizeText(reported) + ", " +
                  whyNoPanel(reported, points) + "; the notch is fitted on it as on a display that reports no size"};
}

}  // namespace shell
