#pragma once
// The settings the preferences window reads and writes beside the notch's
// own (shell/NotchSettings.h).

namespace preferences::keys {
inline constexpr const char* kSelectedTemplate = "preferencesWindow.selectedTemplate";
inline constexpr const char* kCustomScreenWidthInMM = "customScreenWidthinMM";
}  // namespace preferences::keys
