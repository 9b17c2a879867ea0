/*
 * Renders one scroll event record as a single line of text.
 */
#include "ScrollEventRecord.h"

#include "base/Text.h"

namespace controls {

std::string describe(const ScrollEventRecord& record) {
  // Phases print as raw AppKit numbers: changed shows as 4, ended as 8.
  return "delta " + base::numberText(record.deltaY) + (record.precise ? " precise" : " lines") + " subtype " +
         std::to_string(record.subtype) + " phase " + std::to_string(static_cast<std::uint64_t>(record.phase)) +
         " momentum " + std::to_string(static_cast<std::uint64_t>(record.momentumPhase));
}

}  // namespace controls
