/*
 * Builds one log entry: the time text, two spaces, then the message with any leading engine class
 * name dropped.
 */
#include "EngineLog.h"

#include "base/Text.h"

namespace update {

std::string engineLogEntry(std::string_view timeText, std::string_view message) {
  if (base::startsWith(message, kEngineClassPrefix, base::CaseSensitivity::Insensitive)) {
    message.remove_prefix(kEngineClassPrefix.size());
  }
  std::string entry(timeText);
  entry += "  ";
  entry += message;
  return entry;
}

}  // namespace update
