#pragma once
// Whether the launch-time check runs, from the stored frequency and the time
// of the last scheduled check. Pure: no platform here.

#include "UpdateEngineTypes.h"
#include "kit/DateFormatting.h"

#include <cstdint>
#include <optional>
#include <string>

namespace update {

enum class ScheduledCheck {
  skip,             // not now
  runAndStamp,      // check, and remember now as the last scheduled check first
  runWithoutStamp,  // check at every launch; the last check time is left alone
};

struct ScheduleDecision {
  ScheduledCheck check = ScheduledCheck::skip;
  std::string log;  // the one message for the engine's log
};

// Whole days from `from` to `to`: the difference in seconds divided by 86400,
// the fraction dropped (minus half a day counts 0).
std::int64_t dayCount(Pelkit::Moment from, Pelkit::Moment to);

// Never: skip. Every launch: run without stamp. Daily, weekly and monthly
// need 1, 7 and 28 days since the last check (none stored: run). Any other
// stored number runs at every launch, stamped.
ScheduleDecision scheduledCheck(checkForUpdateFrequency frequency, std::optional<Pelkit::Moment> lastUpdateCheck,
                                Pelkit::Moment now);

}  // namespace update
