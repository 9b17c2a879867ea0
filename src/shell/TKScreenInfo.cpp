/*
 * Models one display per native screen object: a registry of weak references hands the same
 * instance to every caller for that object. Binding a screen retains it and captures its display
 * ID and reported panel size once. Most readers then query the retained screen or the display
 * services on each call. The frame readers find the screen's position in the native screen list
 * and look that position up in the class library's screen list. The calibration lives in mutable
 * members that reload from the user defaults whenever the stored entry or the point size differs
 * from what was last seen; writing it stores or removes the entry and posts on the bus.
 */
#include "TKScreenInfo.h"

#include "Calibration.h"
#include "PlausibleLengths.h"
#include "ScreenMetrics.h"
#include "ShellBus.h"
#include "ShellDefaults.h"
#include "corvane/Exceptions.h"
#include "corvane/Screens.h"
#include "corvane/SystemLog.h"
#include "corvane/WindowObject.h"
#include "macos/DisplayServices.h"
#include "objc/NativeGeometry.h"
#include "objc/ns/Screen.h"
#include "objc/ns/Window.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>


namespace {

// Every instance ever made, weakly; dead entries are pruned as instances go.
// Never destroyed: instances held by queued messages may go after static
// destruction has begun.
std::vector<std::weak_ptr<TKScreenInfo>>& sharedScreenInfo() {
  static auto* registry = new std::vector<std::weak_ptr<TKScreenInfo>>;
  return *registry;
}

shell::ScreenArea areaOf(long index) {
  // With no screens an empty area comes back. Otherwise the index is clamped to the list, so index
  // 3 with two screens reads screen 1.
  if (crv::screenCount() == 0) return {};
  const crv::Screen screen = crv::screenAt(static_cast<int>(std::clamp<long>(index, 0, crv::screenCount() - 1)));
  return {screen.bounds.toType<double>(), screen.available.toType<double>()};
}

// Narrows the stored 64-bit ID to the display services' ID type.
macos::CGDirectDisplayID displayIdOf(std::uint64_t id) { return static_cast<macos::CGDirectDisplayID>(id); }

}  // namespace

// Its implicit default constructor may call the protected TKScreenInfo constructor, which lets
// make_shared build an instance that callers cannot build directly.
struct TKScreenInfo::Access : TKScreenInfo {};

std::shared_ptr<TKScreenInfo> TKScreenInfo::createWithNSScreen(objc::Handle screen) {
  if (screen == 0) {
    crv::systemDebugLog("TKScreenInfo.createWithNSScreen we after a screen but no reference");
    return nullptr;
  }
  auto& registry = sharedScreenInfo();
  // Searched from the newest entry back. Entries whose instance has gone are passed over, and the
  // first live instance bound to the same handle is shared rather than duplicated.
  for (auto entry = registry.rbegin(); entry != registry.rend(); ++entry) {
    if (auto instance = entry->lock(); instance && instance->NSScreenInstance() == screen) return instance;
  }
  std::shared_ptr<TKScreenInfo> instance = std::make_shared<Access>();
  registry.push_back(instance);
  // Binding retains the screen and captures the display data; until then NSScreenInstance() is 0.
  instance->setNSScreenInstance(screen);
  return instance;
}

std::shared_ptr<TKScreenInfo> TKScreenInfo::createWithWindow(const crv::Window* w) {
  // A window on no display yields handle 0, so createWithNSScreen logs and returns nullptr.
  if (w == nullptr) throw crv::NilObjectException("TKScreenInfo.createWithWindow: no window");
  return createWithNSScreen(objc::handleOf(ns::Window(w->native()).screen()));
}

TKScreenInfo::~TKScreenInfo() {
  // By the time the destructor runs, this instance's own weak entry has already expired, so lock()
  // yields null and the entry is erased with the other dead ones.
  mNSScreenInstance.reset();
  auto& registry = sharedScreenInfo();
  std::erase_if(registry, [this](const std::weak_ptr<TKScreenInfo>& entry) {
    const auto instance = entry.lock();
    return !instance || instance.get() == this;
  });
}

std::size_t TKScreenInfo::registeredCount() {
  // Counts only entries that still lock; dead entries waiting to be pruned are left out.
  return static_cast<std::size_t>(std::count_if(sharedScreenInfo().begin(), sharedScreenInfo().end(),
                                                [](const auto& entry) { return !entry.expired(); }));
}

void TKScreenInfo::setNSScreenInstance(objc::Handle screen) {
  mNSScreenInstance.reset();
  // A zero handle leaves the instance unbound but keeps the earlier directDisplayID and
  // systemPhysicalSizeInmm.
  if (screen == 0) return;
  mNSScreenInstance = objc::Ref::retain(objc::objectOf(screen));
  // The display ID is read from the "NSScreenNumber" entry of the screen's device description.
  directDisplayID = ns::Number(ns::Screen(mNSScreenInstance.get()).deviceDescription().objectForKey("NSScreenNumber"))
                        .unsignedIntegerValue();
  // The size the display services report is passed with the point size and the name to
  // reportedPanelSize, which yields the millimetres to keep and, at times, a log line.
  const shell::ReportedPanel panel =
      shell::reportedPanelSize(macos::CGDisplayScreenSize(displayIdOf(directDisplayID)), pointSize(), name());
  systemPhysicalSizeInmm = panel.millimetres;
  // Said once a run, not for each of the display's instances.
  static auto* said = new std::set<std::string>;
  // insert succeeds only the first time a text is seen, so an identical line is logged once per
  // run.
  if (panel.log && said->insert(*panel.log).second) crv::systemDebugLog(*panel.log);
}

double TKScreenInfo::backingScaleFactor() const { return ns::Screen(mNSScreenInstance.get()).backingScaleFactor(); }

// dpi and diagonalinmm both go through prefferedPhysicalSize, which is given the calibration and
// the reported size, so a calibration changes them.
base::DoubleSize TKScreenInfo::dpi() const { return shell::dotsPerInch(pixelSize(), prefferedPhysicalSize()); }

double TKScreenInfo::diagonalinmm() const { return shell::diagonalInMM(prefferedPhysicalSize()); }

base::DoubleSize TKScreenInfo::prefferedPhysicalSize() const {
  return shell::preferredPhysicalSize(customPhysicalSizeInmm(), systemPhysicalSizeInmm);
}

std::string TKScreenInfo::name() const {
  const ns::Screen screen(mNSScreenInstance.get());
  if (!screen) return "";
  // A screen that does not answer localizedName gets a generic name from the built-in check; an
  // unbound instance reads "".
  if (screen.respondsTo("localizedName")) return screen.localizedName();
  if (directDisplayID != 0) {
    return macos::CGDisplayIsBuiltin(displayIdOf(directDisplayID)) ? "Built-in Display" : "External Display";
  }
  return "Unknown Display";
}

bool TKScreenInfo::isBuiltIn() const {
  // ID 0 means no screen was bound: isBuiltIn answers false, while the readers below pass 0 to the
  // display services as it stands.
  return directDisplayID != 0 && macos::CGDisplayIsBuiltin(displayIdOf(directDisplayID));
}
bool TKScreenInfo::isMain() const { return macos::CGDisplayIsMain(displayIdOf(directDisplayID)); }
std::uint32_t TKScreenInfo::modelNumber() const { return macos::CGDisplayModelNumber(displayIdOf(directDisplayID)); }
std::uint32_t TKScreenInfo::serialNumber() const { return macos::CGDisplaySerialNumber(displayIdOf(directDisplayID)); }
std::uint32_t TKScreenInfo::vendorNumber() const { return macos::CGDisplayVendorNumber(displayIdOf(directDisplayID)); }

base::DoubleSize TKScreenInfo::pointSize() const {
  const ns::Screen screen(mNSScreenInstance.get());
  if (!screen) return {};
  return screen.deviceSize();
}

base::DoubleSize TKScreenInfo::pixelSize() const {
  if (mNSScreenInstance.get() == nil) return {};
  return shell::pixelSize(pointSize(), backingScaleFactor());
}

base::DoubleEdgeInsets TKScreenInfo::safeAreaInsets() const {
  const ns::Screen screen(mNSScreenInstance.get());
  if (!screen || !screen.respondsTo("safeAreaInsets")) return {};
  return screen.safeAreaInsets();
}

bool TKScreenInfo::hasNotch() const {
  const ns::Screen screen(mNSScreenInstance.get());
  if (!screen || !screen.respondsTo("auxiliaryTopRightArea")) return false;
  return screen.auxiliaryTopLeftArea().height() > 0;
}

long TKScreenInfo::index() const {
  long position = 0;
  // The position in the native screen list. A screen no longer listed reads 0, so its frames then
  // come from the first screen.
  for (id screen : ns::Screen::screens()) {
    if (screen == mNSScreenInstance.get()) return position;
    ++position;
  }
  return 0;
}

base::DoubleRect TKScreenInfo::visibleFrame() const { return areaOf(index()).available; }
base::DoubleRect TKScreenInfo::frame() const { return areaOf(index()).bounds; }
// The height is worked out by comparing this screen's area with that of the first screen.
double TKScreenInfo::menubarHeight() const { return shell::menuBarHeight(areaOf(index()), areaOf(0)); }
bool TKScreenInfo::hasMenuBar() const { return shell::hasMenuBar(areaOf(index())); }
base::DoubleRect TKScreenInfo::safeFrame() const { return shell::safeFrame(areaOf(index()), safeAreaInsets()); }

// The key is made from vendor and model, so all displays of one model share a single calibration
// entry.
std::string TKScreenInfo::calibrationID() const { return shell::calibrationID(vendorNumber(), modelNumber()); }

// The stored entry is the truth: it changes under this instance when another
// instance of a display of the same model calibrates, when the settings are
// reset, or when another process writes them. What this instance set itself
// stays as set while the entry is still the one it wrote.
base::DoubleSize TKScreenInfo::customPhysicalSizeInmm() const {
  const std::string key = calibrationID();
  // Whether it is plausible depends on the display's points as well.
  const base::DoubleSize points = pointSize();
  // Revalidates only on a change. If another process stores {300, 200}, sizeFor no longer matches
  // mStoredCalibration, so calibrationFor rechecks it against the points, and an implausible entry
  // reads as (0, 0). An unchanged entry returns the cached value unchecked.
  if (const auto stored = shell::defaults::sizeFor(key); stored != mStoredCalibration || points != mCalibrationPointSize) {
    mStoredCalibration = stored;
    mCalibrationPointSize = points;
    mcustomPhysicalSizeInmm = shell::defaults::calibrationFor(key, points).value_or(base::DoubleSize{});
  }
  return mcustomPhysicalSizeInmm;
}

void TKScreenInfo::setCustomPhysicalSizeInmm(base::DoubleSize millimetres) {
  // Checked before anything is read or written, so a refused size leaves both the entry and the
  // members as they were.
  if (const base::Result<void> storable = shell::calibrationStorable(millimetres); !storable) {
    throw crv::InvalidArgumentException(storable.error().text());
  }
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
  // The entry is reread as stored so that the next read sees no change and keeps the size set
  // here. mCalibrationPointSize is left as it was.
  mStoredCalibration = shell::defaults::sizeFor(calibrationID());
  // shared_from_this needs the instance to be owned by a shared_ptr, as those handed out by
  // createWithNSScreen are.
  shell::bus::postCalibrationChanged(shared_from_this());
}

base::DoubleSize TKScreenInfo::mmToPointRatio() const {
  return shell::mmToPointRatio(pointSize(), customPhysicalSizeInmm(), systemPhysicalSizeInmm);
}

base::DoubleSize TKScreenInfo::systemMmToPointRatio() const {
  // A (0, 0) calibration leaves only the reported size to count.
  return shell::mmToPointRatio(pointSize(), base::DoubleSize{}, systemPhysicalSizeInmm);
}
