/*
 * Builds the options menu rows for one release from its feed fields. The update rows depend on
 * whether the release gives a package size or only a URL.
 */
#include "OptionsRows.h"

#include "update/install/FeedFields.h"
#include "base/Text.h"

namespace update::window {

std::vector<OptionsRow> optionsRows(const nlohmann::ordered_json& release, const std::function<bool()>& packageDownloaded,
                                    std::string_view ignoreUpdateID) {
  const auto text = [](std::string_view value) { return std::string(value); };
  std::vector<OptionsRow> rows;
  rows.push_back({"", "", OptionsImage::action});
  rows.push_back({"-"});

  const nlohmann::ordered_json* size = feed::member(release, "c");
  const std::int64_t packageSize = size ? feed::integerOf(*size).value_or(0) : 0;
  // A missing, non-integer or non-positive "c" counts as no package. In that case Update Now
  // appears only if "u" holds non-empty text.
  if (packageSize > 0) {
    rows.push_back({"Update Now", text(optionsTags::updateNow), OptionsImage::updateNow});
    // An empty callback counts as not downloaded.
    if (packageDownloaded && packageDownloaded()) {
      rows.push_back({"Save this update...", text(optionsTags::saveDownloaded), OptionsImage::saveDownloaded});
    } else {
      rows.push_back({"Download this update...", text(optionsTags::download), OptionsImage::download});
    }
    rows.push_back({"-"});
  } else {
    const nlohmann::ordered_json* page = feed::member(release, "u");
    const std::string url = page ? feed::textOf(*page).value_or("") : "";
    if (!url.empty()) {
      rows.push_back({"Update Now", text(optionsTags::updateNow), OptionsImage::updateNow});
      rows.push_back({"-"});
    }
  }

  // at throws when the release lacks "v" or "h". The Ignore row's flag is set when "h" equals
  // ignoreUpdateID, ignoring letter case.
  const std::string version = feed::displayText(release.at("v"));
  const std::string identity = feed::displayText(release.at("h"));
  rows.push_back({"Ignore " + version, text(optionsTags::ignore), OptionsImage::ignore,
                  base::equals(identity, ignoreUpdateID, base::CaseSensitivity::Insensitive)});
  rows.push_back({"-"});
  rows.push_back({"Preferences", text(optionsTags::preferences), OptionsImage::preferences});
  return rows;
}

}  // namespace update::window
