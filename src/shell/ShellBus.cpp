#include "ShellBus.h"

#include "Calibration.h"
#include "NotchSettings.h"
#include "TKScreenInfo.h"
#include "bridge/ByteForms.h"
#include "objc/Geometry.h"
#include "services/tkNotificationCenter.h"

namespace shell::bus {
namespace {
constexpr const char* kSizeStructure = "Foundation.NSSize";
}

void postCalibrationChanged(base::DoubleSize millimetres, const std::shared_ptr<TKScreenInfo>& screen) {
  const std::string bytes = bridge::bytesOf(objc::NSSize{millimetres.width, millimetres.height}, true);
  services::tkNotificationCenter::send(kCalibrationChangedMessage,
                             services::Variant::structure(kSizeStructure, {bytes.begin(), bytes.end()}),
                             services::Variant::object(screen));
}

std::shared_ptr<TKScreenInfo> calibratedScreen(const services::Variant& value2) {
  return value2.objectAs<TKScreenInfo>();
}

bool calibratedSize(const services::Variant& value1, base::DoubleSize& size) {
  const services::StructureValue* structure = value1.structureNamed(kSizeStructure);
  objc::NSSize native;
  if (structure == nullptr ||
      !bridge::assignBytes(native, std::string_view(reinterpret_cast<const char*>(structure->bytes.data()),
                                                    structure->bytes.size()),
                           true)) {
    return false;
  }
  size = {native.width, native.height};
  return true;
}

void postNotchChangedScreens() { services::tkNotificationCenter::send(kNotchChangedScreensMessage, {}, {}); }

void listenForCalibration(const std::shared_ptr<services::tkNotificationListener>& listener) {
  services::tkNotificationCenter::listen(listener, {kCalibrationChangedMessage});
}

void stopListening(const services::tkNotificationListener* listener) { services::tkNotificationCenter::stopListening(listener); }

}  // namespace shell::bus
