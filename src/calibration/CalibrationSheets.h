#pragma once
// How other windows open the two sizing sheets.

#include <memory>

namespace crv {
class Window;
}
class TKScreenInfo;
class screenCalibration;

namespace calibration {

// The Custom tile: shows the custom size editor (its one open instance, or a
// new one that reads the settings) as a modal sheet of `parent` and returns
// once the sheet has closed (OK or Cancel).
void showCustomSizeEditor(crv::Window& parent);

// The calibrate button: a new calibration sheet for `display` (the main
// display when none) shown as a sheet of `parent`; returns at once.
std::shared_ptr<screenCalibration> showScreenCalibration(crv::Window& parent,
                                                         std::shared_ptr<TKScreenInfo> display = nullptr);

}  // namespace calibration
