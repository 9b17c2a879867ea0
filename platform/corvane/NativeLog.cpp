#include "NativeLog.h"

#include "SystemLog.h"
#include "objc/Strings.h"

#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// GNUstep's hook for NSLog: the line already formatted (time, process, text
// and a line end), handed over while GNUstep holds its log lock.
extern "C" {
extern void (*_NSLog_printf_handler)(void* message);
}

namespace crv {
namespace {

thread_local int ownLineScopes = 0;

bool librariesLinesOnStandardError() {
  const char* value = std::getenv("SKELBY_DEBUG_LOG");
  return value != nullptr && std::string_view(value) == "all";
}

void writeToSystemLog(void* message) {
  std::string line = objc::toString(static_cast<id>(message));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  syslog(LOG_NOTICE, "%s", line.c_str());
  const bool own = ownLineScopes > 0;
  if ((own && debugLogOnStandardError()) || librariesLinesOnStandardError()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }
}

}  // namespace

NativeLogToSystemLog::NativeLogToSystemLog() : previous_(_NSLog_printf_handler) {
  _NSLog_printf_handler = &writeToSystemLog;
}

NativeLogToSystemLog::~NativeLogToSystemLog() { _NSLog_printf_handler = previous_; }

OwnNativeLogLines::OwnNativeLogLines() { ++ownLineScopes; }
OwnNativeLogLines::~OwnNativeLogLines() { --ownLineScopes; }

}  // namespace crv
