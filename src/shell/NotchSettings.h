#pragma once
// The notch's stored settings and the small decisions made from them.

#include "corvane/PackedColor.h"

#include <optional>
#include <string>
#include <string_view>

namespace shell {

namespace keys {
inline constexpr const char* kHide = "fakeNotch.hide";
inline constexpr const char* kScreenIndex = "fakeNotch.screenIndex";
inline constexpr const char* kColor = "fakeNotch.color";
inline constexpr const char* kWidthInMM = "fakeNotch.widthInMM";
inline constexpr const char* kHeightInMM = "fakeNotch.heightInMM";
inline constexpr const char* kCameraHidden = "fakeNotch.cameraHidden";
inline constexpr const char* kLockToMenuBarHeight = "fakeNotch.lockToMenuBarHeight";
inline constexpr const char* kShowInOneSpace = "fakeNotch.showInOneSpace";
inline constexpr const char* kHiddenInExpose = "fakeNotch.hiddenInExpose";
inline constexpr const char* kHiddenInFullScreen = "fakeNotch.hiddenInFullScreen";
inline constexpr const char* kSimulatedScreenWidthInMM = "simulatedScreenWidthInMM";
inline constexpr const char* kShowPrefsOnLaunch = "showPrefsOnLaunch";
}  // namespace keys

inline constexpr const char* kNotchChangedScreensMessage = "notchWindow.changedScreens";
inline constexpr const char* kCameraPictureName = "camera_34w.png";

// Native window collection behaviour flags.
inline constexpr unsigned long kCanJoinAllSpaces = 1;
inline constexpr unsigned long kStationary = 16;
inline constexpr unsigned long kFullScreenAuxiliary = 256;

// The notch's space options, as the user set them.
struct NotchSpaceOptions {
  bool showInOneSpace = false;
  bool hiddenInExpose = false;
  bool hiddenInFullScreen = false;
};
unsigned long notchCollectionBehavior(const NotchSpaceOptions& options);

// The notch's colour as stored under keys::kColor, read and written in one
// form (the class library's text form of a colour). An empty or unreadable
// text stands for no colour: the notch keeps its own.
std::optional<crv::Color> notchColorFromSetting(std::string_view text);
std::string notchColorSettingText(crv::Color color);

// The display a new notch opens on: the stored index when it names a display
// other than the main one, else 0 (the main display).
long notchOpeningScreen(long storedIndex, long screenCount);

// A drag starts only after more than this many points of horizontal motion.
inline constexpr double kDragThreshold = 5;
bool dragShouldStart(double x, double pressX);

}  // namespace shell
