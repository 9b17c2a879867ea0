/*
 * Reads the stored AppleMetricUnits default, only when an object exists for that key, and the
 * LC_ALL, LC_MEASUREMENT and LANG variables, and lets prefersMetricUnits decide.
 */
#include "MetricUnits.h"

#include "MeasurementSystem.h"
#include "objc/ns/UserDefaults.h"

#include <cstdlib>
#include <optional>

namespace Pelkit {

bool usesMetricUnits() {
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  std::optional<bool> stored;
  if (defaults.objectForKey(kMetricUnitsKey) != nil) stored = defaults.boolForKey(kMetricUnitsKey);
  return prefersMetricUnits(stored, measurementLocaleName(std::getenv("LC_ALL"), std::getenv("LC_MEASUREMENT"),
                                                          std::getenv("LANG")));
}

}  // namespace Pelkit
