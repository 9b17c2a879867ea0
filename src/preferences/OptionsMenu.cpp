/*
 * Builds the options menu's rows from the four stored settings, maps a chosen row's tag back to
 * its settings key, and picks the appearance an Option-click gives the window. The row tags in
 * optionsMenuRows are the same three-letter strings kTagKeys looks up, so a tag changed in one
 * place must change in the other.
 */
#include "OptionsMenu.h"

#include "shell/NotchSettings.h"
#include "base/Text.h"

#include <array>
#include <utility>

namespace preferences {

namespace {
// In the order the tags are tried.
constexpr std::array<std::pair<const char*, const char*>, 4> kTagKeys{{
    {"fsa", shell::keys::kHiddenInFullScreen},
    {"exp", shell::keys::kHiddenInExpose},
    {"ias", shell::keys::kShowInOneSpace},
    {"lmh", shell::keys::kLockToMenuBarHeight},
}};
}  // namespace

std::vector<OptionsMenuRow> optionsMenuRows(const NotchOptions& options, std::string_view lockCaption) {
  return {
      {"Show Notch", "", false, false},
      {"in All spaces", "ias", true, !options.showInOneSpace},
      {"in Expos\u00e9", "exp", true, !options.hiddenInExpose},
      {"in Full Screen Apps", "fsa", true, !options.hiddenInFullScreen},
      {"-", "", true, false},
      {std::string(lockCaption), "lmh", true, options.lockToMenuBarHeight},
  };
}

std::optional<std::string> optionKeyForTag(std::string_view tag) {
  // The four pairs are searched in order and the first tag that matches without regard to case
  // wins, so "IAS" yields the show-in-one-space key.
  for (const auto& [name, key] : kTagKeys) {
    if (base::equals(tag, name, base::CaseSensitivity::Insensitive)) return key;
  }
  return std::nullopt;
}

std::string toggledAppearanceName(bool windowLooksDark, bool systemHasDarkAqua) {
  if (windowLooksDark) return "NSAppearanceNameAqua";
  return systemHasDarkAqua ? "NSAppearanceNameDarkAqua" : "NSAppearanceNameVibrantDark";
}

}  // namespace preferences
