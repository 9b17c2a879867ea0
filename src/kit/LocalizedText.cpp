/*
 * Keeps one installed lookup in a function-local static. It answers the English default when no
 * lookup is installed, or when the lookup answers nothing or an empty text.
 */
#include "LocalizedText.h"

#include <utility>

namespace Pelkit {
namespace {
LocalizedTextSource& installedSource() {
  static LocalizedTextSource source;
  return source;
}
}  // namespace

void setLocalizedTextSource(LocalizedTextSource source) { installedSource() = std::move(source); }

std::string localizedText(std::string_view key, std::string_view englishDefault, std::string_view language) {
  if (const auto& source = installedSource()) {
    if (auto text = source(key, language); text && !text->empty()) return *text;
  }
  return std::string(englishDefault);
}

}  // namespace Pelkit
