/*
 * Builds the update engine's setting that records a check made at the current second, as local
 * date-time text in a dictionary.
 */
#include "BenchSettings.h"

#include "bridge/DateTimeText.h"

#include <chrono>

namespace skelby::bench {

launch::Setting updateCheckedJustNow() {
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return {"YsUpdateEngineV9", "<dict><key>lastUpdateCheck</key><string>" + bridge::SQLDateTimeLocal(now) +
                                  "</string></dict>"};
}

}  // namespace skelby::bench
