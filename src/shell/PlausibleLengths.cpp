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
  if (!(points > 0) || !std::isfinite(points)) return range;
  const DensityRange density = plausibleDensity();
  return {std::max(range.least, points / density.most), std::min(range.most, points / density.least)};
}

bool isPlausiblePanel(base::DoubleSize millimetres, base::DoubleSize points) {
  const auto fits = [](LengthKind kind, double side, double across) {
    const LengthRange range = plausiblePanelSide(kind, across);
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
}  // namespace

StoredLength storedLength(std::string_view key, LengthKind kind, double stored) {
  if (stored == 0 || isPlausible(kind, stored)) return {stored == 0 ? 0.0 : stored, std::nullopt};
  return {0, "The setting \"" + std::string(key) + "\" holds " + base::numberText(stored) +
                 ", outside " + rangeText(kind) + "; it is ignored"};
}

StoredCalibration storedCalibration(std::string_view key, base::DoubleSize stored, base::DoubleSize points) {
  if (isPlausiblePanel(stored, points)) return {stored, std::nullopt};
  if (stored.width == 0 && stored.height == 0) return {};
  const std::string holds = "The setting \"" + std::string(key) + "\" holds " + base::numberText(stored.width) + " x " +
                            base::numberText(stored.height) + " mm, ";
  const std::string fallback = "; the display's own size is used";
  if (!isPlausible(LengthKind::DisplayWidth, stored.width) || !isPlausible(LengthKind::DisplayHeight, stored.height)) {
    return {std::nullopt, holds + "outside " + rangeText(LengthKind::DisplayWidth) + " on a side" + fallback};
  }
  return {std::nullopt, holds + "outside " + rangeText(plausiblePanelSide(LengthKind::DisplayWidth, points.width)) +
                            " wide or " + rangeText(plausiblePanelSide(LengthKind::DisplayHeight, points.height)) +
                            " high for a display of " + base::numberText(points.width) + " x " +
                            base::numberText(points.height) + " points" + fallback};
}

base::DoubleSize reportedPanelSize(base::DoubleSize reported, base::DoubleSize points) {
  return isPlausiblePanel(reported, points) ? reported : base::DoubleSize{};
}

}  // namespace shell
