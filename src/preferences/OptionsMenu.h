#pragma once
// The options menu of the preferences window: its rows with their check
// marks as the settings stand, the setting each choice toggles, and the
// appearance an Option-click switches the window to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace preferences {

// The four Boolean settings the menu shows (absent keys read false).
struct NotchOptions {
  bool showInOneSpace = false;       // "fakeNotch.showInOneSpace"
  bool hiddenInExpose = false;       // "fakeNotch.hiddenInExpose"
  bool hiddenInFullScreen = false;   // "fakeNotch.hiddenInFullScreen"
  bool lockToMenuBarHeight = false;  // "fakeNotch.lockToMenuBarHeight"
};

struct OptionsMenuRow {
  std::string caption;  // "-" is the separator
  std::string tag;      // empty for the heading and the separator
  bool enabled = true;
  bool checked = false;
};

// The heading, the three space options (worded positively, so each is
// checked while its stored value is false), a separator and the lock, which
// is checked while it is true.
std::vector<OptionsMenuRow> optionsMenuRows(const NotchOptions& options, std::string_view lockCaption);

// The settings key of a chosen row's tag, compared without regard to case;
// none for any other tag.
std::optional<std::string> optionKeyForTag(std::string_view tag);

// A choice turns an option that is on off by removing its key, and one that
// is off on by storing true: an option is never stored as false.
enum class OptionWrite { StoreTrue, RemoveKey };
inline OptionWrite optionWriteFor(bool storedValue) {
  return storedValue ? OptionWrite::RemoveKey : OptionWrite::StoreTrue;
}

// The appearance an Option-click on the options button gives the window: the
// light one when it looks dark, else the dark one of the system's kind.
std::string toggledAppearanceName(bool windowLooksDark, bool systemHasDarkAqua);

}  // namespace preferences
