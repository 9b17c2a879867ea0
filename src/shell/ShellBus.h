#pragma once
// The shell's messages on the notification bus: the calibration change that
// TKScreenInfo announces and the notch window hears, and the notch's move to
// another display.

#include "base/Geometry.h"

#include <memory>

namespace services {
class Variant;
class tkNotificationListener;
}  // namespace services
class TKScreenInfo;

namespace shell::bus {

// "TKScreenInfo.customPhysicalSizeInmm.changed" with the new size (a
// "Foundation.NSSize" structure) and the screen model.
void postCalibrationChanged(base::DoubleSize millimetres, const std::shared_ptr<TKScreenInfo>& screen);
// The screen model a calibration message carries as its second value, or none.
std::shared_ptr<TKScreenInfo> calibratedScreen(const services::Variant& value2);
// The size a calibration message carries as its first value, or nothing.
bool calibratedSize(const services::Variant& value1, base::DoubleSize& size);

// "notchWindow.changedScreens" with two empty values.
void postNotchChangedScreens();

void listenForCalibration(const std::shared_ptr<services::tkNotificationListener>& listener);
void stopListening(const services::tkNotificationListener* listener);

}  // namespace shell::bus
