#include "LaunchSchedule.h"

namespace update {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

ScheduleDecision tooSoon(std::int64_t days, const char* needed) {
  return {ScheduledCheck::skip, "YsUpdateEngineV9.checkAtLaunch it only been " + std::to_string(days) +
                                    " days since the last update check, needs to be at least " + needed + "."};
}

}  // namespace

// Whole days between the two moments: 47 hours gives 1, and a later from than to gives zero or a
// negative count.
std::int64_t dayCount(Pelkit::Moment from, Pelkit::Moment to) {
  return (to - from).count() / kSecondsPerDay;  // integer division drops the fraction toward zero
}

ScheduleDecision scheduledCheck(checkForUpdateFrequency frequency, std::optional<Pelkit::Moment> lastUpdateCheck,
                                Pelkit::Moment now) {
  using enum checkForUpdateFrequency;
  if (frequency == never) {
    return {ScheduledCheck::skip, "YsUpdateEngineV9.checkAtLaunch check for update is set to \"Never\"."};
  }
  if (frequency == everyLaunch) {
    return {ScheduledCheck::runWithoutStamp, "YsUpdateEngineV9.checkAtLaunch check for update is set to every launch."};
  }
  if (!lastUpdateCheck) {
    return {ScheduledCheck::runAndStamp,
            "YsUpdateEngineV9.checkAtLaunch no last check date found in the settings, run the check."};
  }
  // A last check in the future gives a negative day count, which is too soon for daily, weekly and
  // monthly alike; any other frequency value, such as a stored 5, reaches the final run with an
  // empty message.
  const std::int64_t days = dayCount(*lastUpdateCheck, now);
  if (frequency == daily && days < 1) return tooSoon(days, "one");
  if (frequency == weekly && days < 7) return tooSoon(days, "7");
  if (frequency == monthly && days < 28) return tooSoon(days, "28");
  return {ScheduledCheck::runAndStamp, ""};
}

}  // namespace update
