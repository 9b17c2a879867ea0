#pragma once
// The system debug log: one line per call, to standard error and syslog.

#include <string_view>

namespace crv {

void systemDebugLog(std::string_view text);

}  // namespace crv
