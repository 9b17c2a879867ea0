/*
 * Derives a display's calibration key, checks a panel size before it is stored, and decides what
 * writing a new size does; the three functions share no state.
 */
#include "Calibration.h"

#include "base/Text.h"

#include <cmath>

namespace shell {

std::string calibrationID(std::uint32_t vendorNumber, std::uint32_t modelNumber) {
  return "displayCalibration-" + base::hexText(vendorNumber, base::LetterCase::Lower) + "-" +
         base::hexText(modelNumber, base::LetterCase::Lower);
}

base::Result<void> calibrationStorable(base::DoubleSize millimetres) {
  // NaN, either infinity and any negative side fail; zero passes, so (0, 0) and (0, 5) are both
  // storable.
  const auto bad = [](double side) { return !std::isfinite(side) || side < 0; };
  if (!bad(millimetres.width) && !bad(millimetres.height)) return {};
  return base::Error("A display's panel size must be a finite number of millimetres, not negative (width " +
                     base::numberText(millimetres.width) + ", height " + base::numberText(millimetres.height) + ").");
}

CalibrationWrite calibrationWriteFor(base::DoubleSize current, base::DoubleSize requested) {
  // Equality is checked first, so requesting (0, 0) while (0, 0) is in force gives Nothing, while
  // going from (300, 200) to (0, 0) gives Remove.
  if (requested == current) return CalibrationWrite::Nothing;
  return requested == base::DoubleSize{} ? CalibrationWrite::Remove : CalibrationWrite::Store;
}

}  // namespace shell
