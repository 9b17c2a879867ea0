#pragma once
// The class library's localized strings: texts looked up by key in the
// application's Localizable.strings, one per language folder of its bundle
// ("fr.lproj", "de.lproj" ...), with an English default.

#include <string>
#include <string_view>

namespace crv {

// The translation of `key` in `language` (a language code such as "fr"; an
// empty code means the user's own languages, in their order of preference),
// or `englishDefault` when the bundle has none or the translation is empty.
std::string GetLocalizedString(std::string_view key, std::string_view englishDefault,
                               std::string_view language = {});

}  // namespace crv
