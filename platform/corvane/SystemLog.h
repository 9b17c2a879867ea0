#pragma once
// The system debug log: one line per call, to the system log (syslog, the
// journal), where diagnostics that the user never sees belong. A developer
// who wants them on the terminal too sets SKELBY_DEBUG_LOG=1. Line ends
// become spaces, and control bytes and bytes of no character are written as
// "\x1b" (base::withControlsEscaped).

#include <string_view>

namespace crv {

void systemDebugLog(std::string_view text);

// Whether debug-log lines are copied to standard error: SKELBY_DEBUG_LOG is
// set to something other than "" or "0" ("all" adds the libraries' NSLog
// lines, see NativeLog.h).
bool debugLogOnStandardError();

}  // namespace crv
