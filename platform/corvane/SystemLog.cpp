#include "SystemLog.h"

#include <syslog.h>

#include <cstdio>
#include <string>

namespace crv {

void systemDebugLog(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';  // one line per message
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  syslog(LOG_DEBUG, "%s", line.c_str());
}

}  // namespace crv
