#include "TKScreenInfo.h"

#include "Calibration.h"
#include "ScreenMetrics.h"
#include "ShellBus.h"
#include "ShellDefaults.h"
#include "corvane/Exceptions.h"
#include "corvane/Screens.h"
#include "corvane/SystemLog.h"
#include "corvane/Window.h"
#include "macos/DisplayServices.h"
#include "objc/Geometry.h"
#include "objc/Strings.h"

#include <algorithm>
#include <vector>

using objc::send;
using shell::Rect;
using shell::Size;

namespace {

// Every instance ever made, weakly; dead entries are pruned as instances go.
// Never destroyed: instances held by queued messages may go after static
// destruction has begun.
std::vector<std::weak_ptr<TKScreenInfo>>& sharedScreenInfo() {
  static auto* registry = new std::vector<std::weak_ptr<TKScreenInfo>>;
  return *registry;
}

Size toSize(objc::NSSize size) { return {size.width, size.height}; }

Rect toRect(const base::IntRect& r) { return {double(r.x()), double(r.y()), double(r.width()), double(r.height())}; }

shell::ScreenArea areaOf(long index) {
  if (crv::screenCount() == 0) return {};
  const crv::Screen screen = crv::screenAt(static_cast<int>(std::clamp<long>(index, 0, crv::screenCount() - 1)));
  return {toRect(screen.bounds), toRect(screen.available)};
}

macos::CGDirectDisplayID displayIdOf(std::uint64_t id) { return static_cast<macos::CGDirectDisplayID>(id); }

}  // namespace

struct TKScreenInfo::Access : TKScreenInfo {};

std::shared_ptr<TKScreenInfo> TKScreenInfo::createWithNSScreen(objc::Handle screen) {
  if (screen == 0) {
    crv::systemDebugLog("TKScreenInfo.createWithNSScreen we after a screen but no reference");
    return nullptr;
  }
  auto& registry = sharedScreenInfo();
  for (auto entry = registry.rbegin(); entry != registry.rend(); ++entry) {
    if (auto instance = entry->lock(); instance && instance->NSScreenInstance() == screen) return instance;
  }
  std::shared_ptr<TKScreenInfo> instance = std::make_shared<Access>();
  registry.push_back(instance);
  instance->setNSScreenInstance(screen);
  return instance;
}

std::shared_ptr<TKScreenInfo> TKScreenInfo::createWithWindow(const crv::Window* w) {
  if (w == nullptr) throw crv::NilObjectException("TKScreenInfo.createWithWindow: no window");
  return createWithNSScreen(objc::handleOf(send(w->native(), "screen")));
}

TKScreenInfo::~TKScreenInfo() {
  mNSScreenInstance.reset();
  auto& registry = sharedScreenInfo();
  std::erase_if(registry, [this](const std::weak_ptr<TKScreenInfo>& entry) {
    const auto instance = entry.lock();
    return !instance || instance.get() == this;
  });
}

std::size_t TKScreenInfo::registeredCount() {
  return static_cast<std::size_t>(std::count_if(sharedScreenInfo().begin(), sharedScreenInfo().end(),
                                                [](const auto& entry) { return !entry.expired(); }));
}

void TKScreenInfo::setNSScreenInstance(objc::Handle screen) {
  mNSScreenInstance.reset();
  if (screen == 0) return;
  mNSScreenInstance = objc::Ref::retain(objc::objectOf(screen));
  id description = send(mNSScreenInstance.get(), "deviceDescription");
  id number = send<id, id>(description, "objectForKey:", objc::nsString("NSScreenNumber"));
  directDisplayID = send<unsigned long>(number, "unsignedIntegerValue");
  const base::DoubleSize mm = macos::CGDisplayScreenSize(displayIdOf(directDisplayID));
  systemPhysicalSizeInmm = {mm.width, mm.height};
}

double TKScreenInfo::backingScaleFactor() const { return send<double>(mNSScreenInstance.get(), "backingScaleFactor"); }

Size TKScreenInfo::dpi() const { return shell::dotsPerInch(pixelSize(), prefferedPhysicalSize()); }

double TKScreenInfo::diagonalinmm() const { return shell::diagonalInMM(prefferedPhysicalSize()); }

Size TKScreenInfo::prefferedPhysicalSize() const {
  return shell::preferredPhysicalSize(const_cast<TKScreenInfo*>(this)->customPhysicalSizeInmm(), systemPhysicalSizeInmm);
}

std::string TKScreenInfo::name() const {
  id screen = mNSScreenInstance.get();
  if (screen == nil) return "";
  if (objc::respondsTo(screen, "localizedName")) return objc::toString(send(screen, "localizedName"));
  if (directDisplayID != 0) {
    return macos::CGDisplayIsBuiltin(displayIdOf(directDisplayID)) ? "Built-in Display" : "External Display";
  }
  return "Unknown Display";
}

bool TKScreenInfo::isBuiltIn() const {
  return directDisplayID != 0 && macos::CGDisplayIsBuiltin(displayIdOf(directDisplayID));
}
bool TKScreenInfo::isMain() const { return macos::CGDisplayIsMain(displayIdOf(directDisplayID)); }
std::uint32_t TKScreenInfo::modelNumber() const { return macos::CGDisplayModelNumber(displayIdOf(directDisplayID)); }
std::uint32_t TKScreenInfo::serialNumber() const { return macos::CGDisplaySerialNumber(displayIdOf(directDisplayID)); }
std::uint32_t TKScreenInfo::vendorNumber() const { return macos::CGDisplayVendorNumber(displayIdOf(directDisplayID)); }

Size TKScreenInfo::pointSize() const {
  id screen = mNSScreenInstance.get();
  if (screen == nil) return {};
  id value = send<id, id>(send(screen, "deviceDescription"), "objectForKey:", objc::nsString("NSDeviceSize"));
  return toSize(send<objc::NSSize>(value, "sizeValue"));
}

Size TKScreenInfo::pixelSize() const {
  if (mNSScreenInstance.get() == nil) return {};
  return shell::pixelSize(pointSize(), backingScaleFactor());
}

shell::EdgeInsets TKScreenInfo::safeAreaInsets() const {
  id screen = mNSScreenInstance.get();
  if (screen == nil || !objc::respondsTo(screen, "safeAreaInsets")) return {};
  const auto insets = send<objc::NSEdgeInsets>(screen, "safeAreaInsets");
  return {insets.top, insets.left, insets.bottom, insets.right};
}

bool TKScreenInfo::hasNotch() const {
  id screen = mNSScreenInstance.get();
  if (screen == nil || !objc::respondsTo(screen, "auxiliaryTopRightArea")) return false;
  return send<objc::NSRect>(screen, "auxiliaryTopLeftArea").size.height > 0;
}

long TKScreenInfo::index() const {
  id screens = send(objc::classObject("NSScreen"), "screens");
  const auto count = send<unsigned long>(screens, "count");
  for (unsigned long position = 0; position < count; ++position) {
    if (send<id, unsigned long>(screens, "objectAtIndex:", position) == mNSScreenInstance.get()) {
      return static_cast<long>(position);
    }
  }
  return 0;
}

Rect TKScreenInfo::visibleFrame() const { return areaOf(index()).available; }
Rect TKScreenInfo::frame() const { return areaOf(index()).bounds; }
double TKScreenInfo::menubarHeight() const { return shell::menuBarHeight(areaOf(index()), areaOf(0)); }
bool TKScreenInfo::hasMenuBar() const { return shell::hasMenuBar(areaOf(index())); }
Rect TKScreenInfo::safeFrame() const { return shell::safeFrame(areaOf(index()), safeAreaInsets()); }

std::string TKScreenInfo::calibrationID() const { return shell::calibrationID(vendorNumber(), modelNumber()); }

Size TKScreenInfo::customPhysicalSizeInmm() {
  if (mcustomPhysicalSizeInmm == Size{}) {
    if (const auto stored = shell::defaults::sizeFor(calibrationID())) mcustomPhysicalSizeInmm = *stored;
  }
  return mcustomPhysicalSizeInmm;
}

void TKScreenInfo::setCustomPhysicalSizeInmm(Size millimetres) {
  if (const auto error = shell::calibrationError(millimetres)) throw crv::InvalidArgumentException(*error);
  // Load what is stored first, so that clearing reaches a stored entry even
  // before anything has read it through this instance.
  switch (shell::calibrationWriteFor(customPhysicalSizeInmm(), millimetres)) {
    case shell::CalibrationWrite::Nothing:
      return;
    case shell::CalibrationWrite::Remove:
      shell::defaults::remove(calibrationID());
      break;
    case shell::CalibrationWrite::Store:
      shell::defaults::setSize(calibrationID(), millimetres);
      break;
  }
  mcustomPhysicalSizeInmm = millimetres;
  shell::bus::postCalibrationChanged(millimetres, shared_from_this());
}

Size TKScreenInfo::mmToPointRatio() {
  return shell::mmToPointRatio(pointSize(), customPhysicalSizeInmm(), systemPhysicalSizeInmm);
}

Size TKScreenInfo::systemMmToPointRatio() const {
  return shell::mmToPointRatio(pointSize(), Size{}, systemPhysicalSizeInmm);
}
