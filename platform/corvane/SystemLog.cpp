#include "SystemLog.h"

#include "base/Text.h"

#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace crv {

bool debugLogOnStandardError() {
  const char* value = std::getenv("SKELBY_DEBUG_LOG");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

void systemDebugLog(std::string_view text) {
  std::string joined(text);
  for (char& c : joined) {
    if (c == '\n' || c == '\r') c = ' ';  // one line per message
  }
  // What other programs write comes here too: a NUL would end the line early
  // and an escape sequence would drive the terminal.
  const std::string line = base::withControlsEscaped(joined);
  if (debugLogOnStandardError()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }
  syslog(LOG_DEBUG, "%s", line.c_str());
}

}  // namespace crv
