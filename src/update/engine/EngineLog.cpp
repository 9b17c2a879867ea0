#include "EngineLog.h"

#include "bridge/TextUtilities.h"

namespace update {

std::string engineLogEntry(std::string_view timeText, std::string_view message) {
  if (message.size() >= kEngineClassPrefix.size() &&
      bridge::equalsIgnoringCase(message.substr(0, kEngineClassPrefix.size()), kEngineClassPrefix)) {
    message.remove_prefix(kEngineClassPrefix.size());
  }
  std::string entry(timeText);
  entry += "  ";
  entry += message;
  return entry;
}

}  // namespace update
