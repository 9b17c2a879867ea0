#pragma once
// The user's measurement system, read from the settings and the environment.

namespace Pelkit {

// True when lengths are shown in millimetres: "AppleMetricUnits" from the
// standard user defaults when it is stored (any domain), else the locale's
// measurement category (see MeasurementSystem.h).
bool usesMetricUnits();

}  // namespace Pelkit
