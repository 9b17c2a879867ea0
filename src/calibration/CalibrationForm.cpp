/*
 * Implements the calibration sheet's model of one display. The constructor bounds each field by
 * the display's point size and starts the fields from the stored custom size, or from the system
 * size when none is stored. Typing sets the pending save to the entered size; reset returns to the
 * system size and sets it to clear the calibration. problem and calibrationToSave both depend on
 * that pending save. Length texts go through lengthText in the current unit, and both densities go
 * through densityText.
 */
#include "CalibrationForm.h"

#include "shell/Calibration.h"
#include "base/NumberFormat.h"
#include "base/Text.h"

#include <cmath>

namespace calibration {

namespace {
constexpr std::string_view kCalibrationKeyPrefix = "displayCalibration-";

// Pythagoras on the two sides: 300 x 400 gives 500.
double diagonal(base::DoubleSize size) { return std::sqrt(size.width * size.width + size.height * size.height); }
}  // namespace

std::string densityText(double pixels, double millimetres) {
  // The negated test also sends NaN and negative lengths to "unknown".
  if (!(millimetres > 0)) return "unknown";
  // Pixels divided by the length in inches: 1000 pixels across a length of 10 inches gives 100,
  // shown as "100" through the "0" pattern.
  const double dpi = pixels / (millimetres / kMillimetresPerInch);
  // A tiny positive length can push the quotient to infinity, which also reads "unknown".
  if (!std::isfinite(dpi)) return "unknown";
  return base::formatNumber(dpi, "0");
}

CalibrationForm::CalibrationForm(CalibrationDisplay display, LengthUnit unit)
    : display_(std::move(display)), unit_(unit) {
  // A panel's sides must give the display a density real displays have.
  width_.setRange(shell::plausiblePanelSide(shell::LengthKind::DisplayWidth, display_.pointSize.width));
  height_.setRange(shell::plausiblePanelSide(shell::LengthKind::DisplayHeight, display_.pointSize.height));
  base::DoubleSize start = display_.customPhysicalSizeInmm;
  // Only (0, 0) means no custom size; a custom size with just one side at 0 is used as it stands.
  if (start.width == 0 && start.height == 0) start = display_.systemPhysicalSizeInmm;
  width_.setMillimetres(start.width);
  height_.setMillimetres(start.height);
}

void CalibrationForm::setUnit(LengthUnit unit) {
  unit_ = unit;
  // Setting each field's own millimetres again rewrites its text in the new unit.
  for (LengthField* f : {&width_, &height_}) f->setMillimetres(f->millimetres());
}

std::string CalibrationForm::calibrationIDText() const {
  // Drops as many leading characters as the prefix has.
  return shell::calibrationID(display_.vendorNumber, display_.modelNumber).substr(kCalibrationKeyPrefix.size());
}

std::string CalibrationForm::uiDimensionsText() const {
  std::string text = "UI Dimensions: " + base::formatNumber(display_.pointSize.width, "###,###,###") + " x " +
                     base::formatNumber(display_.pointSize.height, "###,###,###");
  // A scale of 2 appends " @2x"; a scale of 1 appends nothing.
  if (display_.backingScaleFactor != 1) text += " @" + base::numberText(display_.backingScaleFactor) + "x";
  return text;
}

std::string CalibrationForm::lengthText(double millimetres, std::string_view pattern) const {
  return preferences::formatMMAsLocal(millimetres, preferences::UnitSuffix::With, unit_, pattern);
}

std::string CalibrationForm::systemLine() const {
  const base::DoubleSize reported = display_.systemPhysicalSizeInmm;
  return lengthText(diagonal(reported), "0.0") + " " + lengthText(reported.width, "0.##") + " x " +
         lengthText(reported.height, "0.##") + " @ " +
         densityText(display_.pixelSize.width, reported.width) + " dpi";
}

bool CalibrationForm::typed(PanelSide side, std::string_view text) {
  // Set before the field judges the text, so even a refused typing makes the entered size the
  // pending save.
  saveAction_ = saveActionValues::saveEnteredSize;
  return (side == PanelSide::Width ? width_ : height_).typed(text, unit_);
}

void CalibrationForm::reset() {
  width_.setMillimetres(display_.systemPhysicalSizeInmm.width);
  height_.setMillimetres(display_.systemPhysicalSizeInmm.height);
  // Makes calibrationToSave give (0, 0), which removes the calibration.
  saveAction_ = saveActionValues::clearCalibration;
}

std::string CalibrationForm::calculatedDiagonalText() const { return lengthText(diagonal(panelSize()), "0.0"); }

std::string CalibrationForm::calculatedDPIText() const {
  // Uses the width only: the display's pixel width over the field's width. "unknown" stays bare,
  // without " dpi".
  const std::string dpi = densityText(display_.pixelSize.width, width_.millimetres());
  return dpi == "unknown" ? dpi : dpi + " dpi";
}

std::string CalibrationForm::problem(PanelSide side) const {
  const LengthField& f = field(side);
  if (!f.valid()) return f.problem();
  // The held-length check only applies while the entered size is to be saved. After reset, or
  // before any typing, a side at 0 shows no problem.
  if (saveAction_ != saveActionValues::saveEnteredSize) return {};
  const base::Result<void> held = f.heldCheck(unit_);
  return held ? std::string() : held.error().text();
}

std::optional<base::DoubleSize> CalibrationForm::calibrationToSave() const {
  switch (saveAction_) {
    case saveActionValues::saveEnteredSize: return panelSize();
    case saveActionValues::clearCalibration: return base::DoubleSize{};
    case saveActionValues::noPendingSave: break;
  }
  return std::nullopt;
}

}  // namespace calibration
