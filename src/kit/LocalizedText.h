#pragma once
// The kit's named texts: looked up by "<module>.<constant>" with an English
// default. The platform layer installs the lookup into the application's
// localized strings; without one (or without a translation) the English
// default stands.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Pelkit {

// Answers the translation stored under a key for a language ("" for the
// user's own), or none.
using LocalizedTextSource =
    std::function<std::optional<std::string>(std::string_view key, std::string_view language)>;

void setLocalizedTextSource(LocalizedTextSource source);

std::string localizedText(std::string_view key, std::string_view englishDefault,
                          std::string_view language = {});

}  // namespace Pelkit
