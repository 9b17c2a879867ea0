/*
 * Opens the two sizing sheets: the custom size editor modally through its single instance, and a
 * new calibration sheet for a display, without waiting.
 */
#include "CalibrationSheets.h"

#include "customSizeEditor.h"
#include "screenCalibration.h"

namespace calibration {

void showCustomSizeEditor(crv::Window& parent) { customSizeEditor::instance()->ShowModalWithin(parent); }

std::shared_ptr<screenCalibration> showScreenCalibration(crv::Window& parent, std::shared_ptr<TKScreenInfo> display) {
  auto sheet = crv::makeWindow<screenCalibration>();
  sheet->setMaScreen(std::move(display));
  sheet->ShowWithin(parent, -1);
  return sheet;
}

}  // namespace calibration
