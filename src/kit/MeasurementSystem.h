#pragma once
// Which measurement system the user reads lengths in: the system setting
// "AppleMetricUnits" where it is stored, else the locale's measurement
// category, as a Linux desktop sets it.

#include <optional>
#include <string>
#include <string_view>

namespace Pelkit {

inline constexpr const char* kMetricUnitsKey = "AppleMetricUnits";

// The locale that governs measurement, by POSIX precedence: LC_ALL, else
// LC_MEASUREMENT, else LANG, the first one set and not empty ("" when none is).
std::string measurementLocaleName(const char* lcAll, const char* lcMeasurement, const char* lang);

// True for millimetres: the stored setting when there is one; else the
// locale's, which is metric unless its territory measures in inches (the
// United States, Liberia, Myanmar: "en_US.UTF-8", "es_US").
bool prefersMetricUnits(std::optional<bool> metricUnitsSetting, std::string_view localeName);

}  // namespace Pelkit
