/*
 * Text helpers that build short descriptions of the running system from the contents of os-release
 * files, kernel names and locale display names. They take only the text passed in, without reading
 * files or holding state.
 */
#include "SystemDescription.h"

namespace Pelkit {

std::string osReleaseValue(std::string_view text, std::string_view key) {
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Only a line that starts with the key and has '=' right after it matches. The key alone, or a
    // longer key such as "PRETTY_NAME_X", is skipped.
    if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') continue;
    std::string_view raw = line.substr(key.size() + 1);
    std::string value;
    char quote = 0;
    if (!raw.empty() && (raw.front() == '"' || raw.front() == '\'')) {
      quote = raw.front();
      raw.remove_prefix(1);
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      // Inside quotes the value stops at the closing quote, and anything after it is dropped.
      // Backslash escapes count only inside double quotes, so NAME="a\"b" gives a"b. Unquoted
      // values keep their backslashes.
      if (quote != 0 && c == quote) break;
      if (c == '\\' && quote == '"' && i + 1 < raw.size()) {
        value += raw[++i];
      } else {
        value += c;
      }
    }
    // The first matching line wins.
    return value;
  }
  return {};
}

std::string systemVersionText(std::string_view prettyName, std::string_view kernelName,
                              std::string_view kernelRelease) {
  std::string kernel = std::string(kernelName) + " " + std::string(kernelRelease);
  if (prettyName.empty()) return kernel;
  return std::string(prettyName) + " (" + kernel + ")";
}

std::string languageOnly(std::string_view displayName) {
  return std::string(displayName.substr(0, displayName.find(" (")));
}

std::string withoutDebugSuffix(std::string_view name) {
  std::string text(name);
  // The 6 is the length of ".debug", so "libx.debug.so" becomes "libx.so".
  if (auto at = text.find(".debug"); at != std::string::npos) text.erase(at, 6);
  return text;
}

}  // namespace Pelkit
