#pragma once
// The stored form of a display's calibration (the user's own panel size):
// its user-defaults key and what a write of a new size must do.

#include "base/Geometry.h"
#include "base/Result.h"

#include <cstdint>
#include <string>

namespace shell {

inline constexpr const char* kCalibrationChangedMessage = "TKScreenInfo.customPhysicalSizeInmm.changed";
inline constexpr const char* kCalibrationWidthKey = "width";
inline constexpr const char* kCalibrationHeightKey = "height";

// "displayCalibration-" + vendor + "-" + model, both in lower-case
// hexadecimal digits without leading zeros ("610", "a012"), as the display
// database's keys are.
std::string calibrationID(std::uint32_t vendorNumber, std::uint32_t modelNumber);

// Whether a size can be stored as a calibration, and why not when it cannot.
// (0, 0) clears; a single zero side is a size like any other.
base::Result<void> calibrationStorable(base::DoubleSize millimetres);

enum class CalibrationWrite { Nothing, Remove, Store };

// What writing `requested` does to a display whose calibration in force
// (stored entry included) is `current`.
CalibrationWrite calibrationWriteFor(base::DoubleSize current, base::DoubleSize requested);

}  // namespace shell
