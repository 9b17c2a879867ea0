#include "PlausibleLengths.h"

#include "base/Text.h"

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

namespace {
std::string rangeText(LengthKind kind) {
  const LengthRange range = plausibleRange(kind);
  return base::numberText(range.least) + " to " + base::numberText(range.most) + " mm";
}
}  // namespace

StoredLength storedLength(std::string_view key, LengthKind kind, double stored) {
  if (stored == 0 || isPlausible(kind, stored)) return {stored == 0 ? 0.0 : stored, std::nullopt};
  return {0, "The setting \"" + std::string(key) + "\" holds " + base::numberText(stored) +
                 ", outside " + rangeText(kind) + "; it is ignored"};
}

StoredCalibration storedCalibration(std::string_view key, base::DoubleSize stored) {
  if (isPlausible(LengthKind::DisplayWidth, stored.width) && isPlausible(LengthKind::DisplayHeight, stored.height)) {
    return {stored, std::nullopt};
  }
  if (stored.width == 0 && stored.height == 0) return {};
  return {std::nullopt, "The setting \"" + std::string(key) + "\" holds " + base::numberText(stored.width) + " x " +
                            base::numberText(stored.height) + " mm, outside " + rangeText(LengthKind::DisplayWidth) +
                            " on a side; the display's own size is used"};
}

base::DoubleSize reportedPanelSize(base::DoubleSize reported) {
  const bool plausible =
      isPlausible(LengthKind::DisplayWidth, reported.width) && isPlausible(LengthKind::DisplayHeight, reported.height);
  return plausible ? reported : base::DoubleSize{};
}

}  // namespace shell
