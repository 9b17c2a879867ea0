/*
 * Picks the environment locale that governs measurement, then decides from it whether lengths are
 * metric, unless a stored setting overrides it.
 */
#include "MeasurementSystem.h"

#include <array>

namespace Pelkit {

std::string measurementLocaleName(const char* lcAll, const char* lcMeasurement, const char* lang) {
  for (const char* name : {lcAll, lcMeasurement, lang}) {
    if (name != nullptr && *name != '\0') return name;
  }
  return {};
}

bool prefersMetricUnits(std::optional<bool> metricUnitsSetting, std::string_view localeName) {
  if (metricUnitsSetting) return *metricUnitsSetting;
  // language[_territory][.codeset][@modifier]
  const std::size_t underscore = localeName.find('_');
  if (underscore == std::string_view::npos) return true;
  // Only the two letters after the first underscore count: "en_US.UTF-8" gives "US", so false;
  // "de" has no underscore and is metric.
  const std::string_view territory = localeName.substr(underscore + 1, 2);
  constexpr std::array<std::string_view, 3> kInchTerritories{"US", "LR", "MM"};
  for (const std::string_view inches : kInchTerritories) {
    if (territory == inches) return false;
  }
  return true;
}

}  // namespace Pelkit
