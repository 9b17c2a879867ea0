/*
 * Finds out, once at launch, what the program later asks about its system, and keeps it in the
 * file's single LaunchState record. initWithArguments must run first; before it the flags are
 * false and the appearance selector is null. The checks that read user defaults or the workspace
 * ask afresh on every call, while supportsTabbing keeps its first answer.
 */
#include "LaunchSetup.h"

#include "AppInfo.h"
#include "DesktopMotion.h"
#include "NativeAccess.h"
#include "bridge/AppKit.h"
#include "bridge/Foundation.h"
#include "objc/Strings.h"
#include "objc/ns/Application.h"
#include "objc/ns/Process.h"
#include "objc/ns/UserDefaults.h"

#include <sys/utsname.h>

#include <optional>

namespace Pelkit {

namespace {

// What the launch set-up finds out once and the program reads from then on.
struct LaunchState {
  Foundation::SystemVersionFlags system;
  SEL appearanceSelector = nullptr;
  bool pinstripes = false;
  std::optional<bool> tabbing;  // asked of the system on first use
};
LaunchState launch;

bool userDefaultBool(const char* key) { return ns::UserDefaults::standard().boolForKey(key); }

void applySetting(const ns::UserDefaults& defaults, const LaunchSetting& setting) {
  const std::string& key = setting.first;
  const bridge::Value& value = setting.second;
  if (value.isNil()) {
    defaults.removeObject(key);
  } else if (value.is<bool>()) {
    defaults.setBool(value.as<bool>(), key);
  } else if (value.is<std::string>()) {
    defaults.setObject(objc::nsString(value.as<std::string>()), key);
  }
}

}  // namespace

Foundation::NSOperatingSystemVersion runningSystemVersion() {
  const ns::ProcessInfo info = ns::ProcessInfo::current();
  // Asking respondsTo first means a process info without operatingSystemVersion falls back to the
  // kernel release instead of being sent an unknown message.
  if (info.respondsTo("operatingSystemVersion")) {
    const ns::OperatingSystemVersion version = info.operatingSystemVersion();
    return {version.majorVersion, version.minorVersion, version.patchVersion};
  }
  utsname system{};
  // When uname fails, a value-initialised version is answered rather than parsing a release that
  // was never filled in.
  if (uname(&system) != 0) return {};
  return parseReleaseText(system.release);
}

bool operatingSystemisAtLeastBigSur() { return launch.system.isAtLeastBigSur; }
bool operatingSystemisAtLeastMojave() { return launch.system.isAtLeastMojave; }
Foundation::SystemVersionFlags systemVersionFlags() { return launch.system; }

void adoptSystemVersion(const Foundation::NSOperatingSystemVersion& version) {
  const auto number = versionNumber(version);
  // Both flags are replaced together, so a later adoption clears a flag that an earlier one set.
  launch.system = {.isAtLeastMojave = isAtLeastMojave(number), .isAtLeastBigSur = isAtLeastBigSur(number)};
}

SEL appearanceFunctionSelector() { return launch.appearanceSelector; }
bool pinstripesShouldDraw() { return launch.pinstripes; }

void initWithArguments(std::initializer_list<LaunchSetting> settings) {
  // The version comes first because AppKit::init receives the flags it sets. The settings are
  // applied before "drawPinStrips" is read, so a setting passed for that key takes effect at once.
  adoptSystemVersion(runningSystemVersion());

  Foundation::init();
  AppKit::init(launch.system);

  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  for (const auto& setting : settings) applySetting(defaults, setting);

  native::nsLog("- launched version: " + infoVersionString());

  launch.pinstripes = userDefaultBool("drawPinStrips");

  const bool effective = objc::respondsTo(native::sharedApplication(), "effectiveAppearance");
  launch.appearanceSelector = objc::sel(effective ? "effectiveAppearance" : "appearance");
}

bool operatingSystemIsAtLeastVersion(std::int64_t major, std::int64_t minor, std::int64_t patch) {
  // This reads the running version again rather than the launch flags, so it also answers before
  // initWithArguments has run.
  return versionNumber(runningSystemVersion()) >= versionNumber(major, minor, patch);
}

bool supportsTabbing() {
  // The first call asks whether NSWindow answers setAllowsAutomaticWindowTabbing: and keeps that
  // answer for every later call.
  if (!launch.tabbing) {
    launch.tabbing = objc::respondsTo(objc::classObject("NSWindow"), "setAllowsAutomaticWindowTabbing:");
  }
  return *launch.tabbing;
}

bool animationUse() {
  const ns::Workspace workspace = ns::Workspace::shared();
  if (workspace.respondsTo("accessibilityDisplayShouldReduceMotion")) {
    if (workspace.accessibilityDisplayShouldReduceMotion()) return false;
  } else if (desktopAsksToReduceMotion()) {
    // GNUstep's workspace has no such answer; the desktop's setting stands in.
    return false;
  }
  // Reached only when motion is not reduced; the per-application default can still turn animation
  // off.
  return !userDefaultBool("animationDisabledForThisApplication");
}

bool fullColorToolbarIconsShouldUse() {
  // Uses the flag adopted at launch, not a fresh version check.
  if (!launch.system.isAtLeastBigSur) return true;
  return userDefaultBool("Pelkit.fullColorIconsUse");
}

}  // namespace Pelkit
