#pragma once
// What the program reads about its system from launch on: the system-version
// flags, the appearance selector, the pin-stripe switch, and the checks for
// window tabbing, animations and toolbar icon style.

#include "bridge/Value.h"
#include "kit/VersionNumber.h"
#include "objc/Runtime.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace Pelkit {

// The system-version flags; false until a version is adopted.
bool operatingSystemisAtLeastBigSur();
bool operatingSystemisAtLeastMojave();
Foundation::SystemVersionFlags systemVersionFlags();
// Makes the flags from a system version: initWithArguments adopts the running
// system's, once at launch.
void adoptSystemVersion(const Foundation::NSOperatingSystemVersion& version);

// Chosen by initWithArguments; null before.
SEL appearanceFunctionSelector();
// "drawPinStrips" as it stood at launch; false before.
bool pinstripesShouldDraw();

using LaunchSetting = std::pair<std::string, bridge::Value>;

// Adopts the running system's version, initialises the bridge, applies the settings to the
// standard user defaults (Nil removes the key, a Boolean or a text is
// written, any other value is skipped), logs the launch line, reads
// "drawPinStrips" and chooses the appearance selector.
void initWithArguments(std::initializer_list<LaunchSetting> settings);

// The running system's version: NSProcessInfo's answer where it has one,
// else the kernel release (see docs/ARCHITECTURE.md, "Application kit").
Foundation::NSOperatingSystemVersion runningSystemVersion();

// Asked afresh on every call.
bool operatingSystemIsAtLeastVersion(std::int64_t major, std::int64_t minor, std::int64_t patch);

// Whether the system offers automatic window tabbing; asked of the system once.
bool supportsTabbing();

// False when the system asks to reduce motion (the workspace's answer, or on
// this system the desktop's animation setting) or the user default
// "animationDisabledForThisApplication" is set.
bool animationUse();

// True before Big Sur; afterwards the user default "Pelkit.fullColorIconsUse".
bool fullColorToolbarIconsShouldUse();

}  // namespace Pelkit
