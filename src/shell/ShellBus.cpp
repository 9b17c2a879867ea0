/*
 * Wraps the notification center for two shell messages: a calibration change carrying the screen
 * model, and the notch's display change carrying nothing.
 */
#include "ShellBus.h"

#include "Calibration.h"
#include "NotchSettings.h"
#include "TKScreenInfo.h"
#include "services/tkNotificationCenter.h"

namespace shell::bus {

void postCalibrationChanged(const std::shared_ptr<TKScreenInfo>& screen) {
  // The first value is left empty; listeners take the screen model from the second value, as
  // calibratedScreen does.
  services::tkNotificationCenter::send(kCalibrationChangedMessage, {}, services::Variant::object(screen));
}

std::shared_ptr<TKScreenInfo> calibratedScreen(const services::Variant& value2) {
  return value2.objectAs<TKScreenInfo>();
}

void postNotchChangedScreens() { services::tkNotificationCenter::send(kNotchChangedScreensMessage, {}, {}); }

void listenForCalibration(const std::shared_ptr<services::tkNotificationListener>& listener) {
  // Subscribes the listener to the calibration message alone.
  services::tkNotificationCenter::listen(listener, {kCalibrationChangedMessage});
}

void stopListening(const services::tkNotificationListener* listener) { services::tkNotificationCenter::stopListening(listener); }

}  // namespace shell::bus
