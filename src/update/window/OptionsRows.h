#pragma once
// The rows of the update panel's options pull-down, built from the release
// the last check chose: install or open it, download or save its package,
// ignore it, open the preferences. Pure: no platform here.

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace update::window {

// The pictures the rows show; the window finds each one on the platform.
enum class OptionsImage { none, action, updateNow, ignore, download, saveDownloaded, preferences };

struct OptionsRow {
  std::string caption;  // "-" is a separator; row 0 (the button's face) has none
  std::string tag;      // "" for none
  OptionsImage image = OptionsImage::none;
  bool checked = false;

  friend bool operator==(const OptionsRow&, const OptionsRow&) = default;
};

// The row tags the pull-down's actions are told apart by (compared without
// regard to case).
namespace optionsTags {
inline constexpr std::string_view updateNow = "now";
inline constexpr std::string_view download = "download";
inline constexpr std::string_view saveDownloaded = "moveUpdateFile";
inline constexpr std::string_view ignore = "ignore";
inline constexpr std::string_view preferences = "prefs";
}  // namespace optionsTags

// The rows for `release` (one feed item). `packageDownloaded` is asked only
// for a release with a package ("c" above 0), as it may look at the file.
// A release without "v" or "h" raises nlohmann's out_of_range (matching
// never offers one).
std::vector<OptionsRow> optionsRows(const nlohmann::ordered_json& release, const std::function<bool()>& packageDownloaded,
                                    std::string_view ignoreUpdateID);

}  // namespace update::window
