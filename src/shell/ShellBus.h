#pragma once
// The shell's messages on the notification bus: the calibration change that
// TKScreenInfo announces and the notch window hears, and the notch's move to
// another display.

#include <memory>

namespace services {
class Variant;
class tkNotificationListener;
}  // namespace services
class TKScreenInfo;

namespace shell::bus {

// "TKScreenInfo.customPhysicalSizeInmm.changed" with no first value and the
// screen model as its second: a listener reads the new size from the model
// (customPhysicalSizeInmm), the one place that holds it.
void postCalibrationChanged(const std::shared_ptr<TKScreenInfo>& screen);
// The screen model a calibration message carries as its second value, or none.
std::shared_ptr<TKScreenInfo> calibratedScreen(const services::Variant& value2);

// "notchWindow.changedScreens" with two empty values.
void postNotchChangedScreens();

void listenForCalibration(const std::shared_ptr<services::tkNotificationListener>& listener);
void stopListening(const services::tkNotificationListener* listener);

}  // namespace shell::bus
