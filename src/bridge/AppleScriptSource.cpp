/*
 * Builds the AppleScript source of "do shell script" lines. The command and the prompt are escaped
 * as string-literal contents by appleScriptStringContents, and the authorized form extends the
 * plain form.
 */
#include "bridge/AppleScriptSource.h"

#include "base/Text.h"

namespace bridge {

std::string appleScriptStringContents(std::string_view text) {
  std::string contents;
  contents.reserve(text.size() + 8);
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    // Input a\"b stays a\"b as one escaped quote. Input a"b becomes a\"b, and a\b becomes a\\b.
    if (c == '\\' && at + 1 < text.size() && text[at + 1] == '"') {
      contents += "\\\"";
      ++at;
    } else if (c == '\\' || c == '"') {
      contents += '\\';
      contents += c;
    } else {
      contents += c;
    }
  }
  return contents;
}

std::string shellScriptSource(std::string_view command) {
  return "do shell script \"" + appleScriptStringContents(command) + "\"";
}

std::string shellScriptWithAuthorizationSource(std::string_view command, std::string_view prompt) {
  std::string source = shellScriptSource(command);
  if (!base::trimWhitespace(prompt).empty()) source += " with prompt \"" + appleScriptStringContents(prompt) + "\"";
  return source + " with administrator privileges";
}

}  // namespace bridge
