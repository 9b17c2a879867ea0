#include "Calibration.h"

#include "NotchGeometry.h"

#include <cmath>
#include <cstdio>

namespace shell {

std::string hexText(std::uint32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(number));
  return text;
}

std::string calibrationID(std::uint32_t vendorNumber, std::uint32_t modelNumber) {
  return "displayCalibration-" + hexText(vendorNumber) + "-" + hexText(modelNumber);
}

std::optional<std::string> calibrationError(Size millimetres) {
  const auto bad = [](double side) { return !std::isfinite(side) || side < 0; };
  if (!bad(millimetres.width) && !bad(millimetres.height)) return std::nullopt;
  return "A display's panel size must be a finite number of millimetres, not negative (width " +
         doubleText(millimetres.width) + ", height " + doubleText(millimetres.height) + ").";
}

CalibrationWrite calibrationWriteFor(Size current, Size requested) {
  if (requested == current) return CalibrationWrite::Nothing;
  return requested == Size{} ? CalibrationWrite::Remove : CalibrationWrite::Store;
}

}  // namespace shell
