#include "LaunchSetup.h"

#include "AppInfo.h"
#include "DesktopMotion.h"
#include "NativeAccess.h"
#include "bridge/AppKit.h"
#include "bridge/Foundation.h"
#include "objc/Strings.h"

#include <sys/utsname.h>

namespace Pelkit {

bool operatingSystemisAtLeastBigSur = false;
bool operatingSystemisAtLeastMojave = false;
SEL appearanceFunctionSelector = nullptr;
bool pinstripesShouldDraw = false;
std::int64_t mAppSupportsTabbing = 0;

namespace {

bool userDefaultBool(const char* key) {
  return objc::send<signed char>(native::standardUserDefaults(), "boolForKey:", objc::nsString(key)) != 0;
}

void applySetting(id defaults, const LaunchSetting& setting) {
  id key = objc::nsString(setting.first);
  const bridge::Value& value = setting.second;
  if (value.isNil()) {
    objc::send<void>(defaults, "removeObjectForKey:", key);
  } else if (value.is<bool>()) {
    objc::send<void>(defaults, "setBool:forKey:", static_cast<signed char>(value.as<bool>()), key);
  } else if (value.is<std::string>()) {
    objc::send<void>(defaults, "setObject:forKey:", objc::nsString(value.as<std::string>()), key);
  }
}

}  // namespace

Foundation::NSOperatingSystemVersion runningSystemVersion() {
  id info = native::processInfo();
  if (objc::respondsTo(info, "operatingSystemVersion")) {
    return objc::send<Foundation::NSOperatingSystemVersion>(info, "operatingSystemVersion");
  }
  utsname system{};
  if (uname(&system) != 0) return {};
  return parseReleaseText(system.release);
}

void initWithArguments(std::initializer_list<LaunchSetting> settings) {
  const auto number = versionNumber(runningSystemVersion());
  operatingSystemisAtLeastBigSur = isAtLeastBigSur(number);
  operatingSystemisAtLeastMojave = isAtLeastMojave(number);

  Foundation::init();
  AppKit::init({operatingSystemisAtLeastMojave, operatingSystemisAtLeastBigSur});

  id defaults = native::standardUserDefaults();
  for (const auto& setting : settings) applySetting(defaults, setting);

  native::nsLog("- launched version: " + infoVersionString());

  pinstripesShouldDraw = userDefaultBool("drawPinStrips");

  const bool effective = objc::respondsTo(native::sharedApplication(), "effectiveAppearance");
  appearanceFunctionSelector = objc::sel(effective ? "effectiveAppearance" : "appearance");
}

bool operatingSystemIsAtLeastVersion(std::int64_t major, std::int64_t minor, std::int64_t patch) {
  return versionNumber(runningSystemVersion()) >= versionNumber(major, minor, patch);
}

bool supportsTabbing() {
  if (mAppSupportsTabbing != 0) return mAppSupportsTabbing == 2;
  const bool tabbing = objc::respondsTo(objc::classObject("NSWindow"), "setAllowsAutomaticWindowTabbing:");
  mAppSupportsTabbing = tabbing ? 2 : 1;
  return tabbing;
}

bool animationUse() {
  id workspace = native::sharedWorkspace();
  if (objc::respondsTo(workspace, "accessibilityDisplayShouldReduceMotion")) {
    if (objc::send<signed char>(workspace, "accessibilityDisplayShouldReduceMotion") != 0) return false;
  } else if (desktopAsksToReduceMotion()) {
    // GNUstep's workspace has no such answer; the desktop's setting stands in.
    return false;
  }
  return !userDefaultBool("animationDisabledForThisApplication");
}

bool fullColorToolbarIconsShouldUse() {
  if (!operatingSystemisAtLeastBigSur) return true;
  return userDefaultBool("Pelkit.fullColorIconsUse");
}

}  // namespace Pelkit
