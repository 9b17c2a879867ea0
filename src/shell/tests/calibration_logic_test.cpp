/*
 * Checks the calibration rules that need no display: the settings key built from a display's
 * vendor and model numbers, which panel sizes may be stored, and whether a new size means storing,
 * removing or writing nothing.
 */
#include "Calibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace shell;

TEST(calibration_logic, key_is_vendor_and_model_in_hexadecimal) {
  EXPECT_EQ(calibrationID(0x610, 0xa012), "displayCalibration-610-a012");
  EXPECT_EQ(calibrationID(0, 0), "displayCalibration-0-0");
  // Each number is written in lower-case hexadecimal with no prefix or padding, so 0xffffffff
  // gives eight f's and 1 gives a single digit.
  EXPECT_EQ(calibrationID(0xffffffff, 1), "displayCalibration-ffffffff-1");
}

TEST(calibration_logic, refuses_negative_and_non_finite_sides) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const base::DoubleSize bad : {base::DoubleSize{-1, 300}, base::DoubleSize{600, -0.5}, base::DoubleSize{inf, 300}, base::DoubleSize{600, std::nan("")}}) {
    const base::Result<void> storable = calibrationStorable(bad);
    ASSERT_FALSE(storable);
    EXPECT_NE(storable.error().text().find("panel size"), std::string::npos);
  }
  // A zero side, or both sides zero as in the default size, is still storable; only a negative or
  // non-finite side is refused.
  for (const base::DoubleSize good : {base::DoubleSize{600, 340}, base::DoubleSize{600, 0}, base::DoubleSize{0, 340}, base::DoubleSize{}}) {
    EXPECT_TRUE(calibrationStorable(good));
  }
}

TEST(calibration_logic, write_decisions) {
  EXPECT_EQ(calibrationWriteFor({600, 340}, {600, 340}), CalibrationWrite::Nothing);
  EXPECT_EQ(calibrationWriteFor({}, {}), CalibrationWrite::Nothing);
  EXPECT_EQ(calibrationWriteFor({600, 340}, {600, 335}), CalibrationWrite::Store);
  // Going from the empty size to one with a zero side counts as a change and is stored, while
  // going to the empty size removes the entry.
  EXPECT_EQ(calibrationWriteFor({}, {600, 0}), CalibrationWrite::Store);
  EXPECT_EQ(calibrationWriteFor({600, 340}, {}), CalibrationWrite::Remove);
}
