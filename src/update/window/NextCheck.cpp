/*
 * Computes the text shown for the next scheduled update check. For the weekly and monthly
 * settings, it moves the last check forward by calendar days in local time.
 */
#include "NextCheck.h"

#include <ctime>

namespace update::window {

Pelkit::Moment addCalendarDays(Pelkit::Moment date, int days) {
  const std::time_t seconds = static_cast<std::time_t>(date.time_since_epoch().count());
  std::tm local{};
  // If the local conversion fails, the function falls back to adding whole 24-hour days.
  if (localtime_r(&seconds, &local) == nullptr) return date + std::chrono::days(days);
  // mktime normalises the overflow. For example, day 30 of a 31-day month plus 28 gives tm_mday
  // 58, which is carried to day 27 of the next month at the same wall-clock time.
  local.tm_mday += days;
  local.tm_isdst = -1;  // the offset of the day reached, across a change of summer time
  const std::time_t moved = std::mktime(&local);
  if (moved == static_cast<std::time_t>(-1)) return date + std::chrono::days(days);
  return Pelkit::Moment{std::chrono::seconds{moved}};
}

std::optional<std::string> nextCheckText(checkForUpdateFrequency frequency, std::optional<Pelkit::Moment> lastCheck,
                                         Pelkit::Moment now) {
  const Pelkit::Moment last = lastCheck.value_or(now);
  switch (frequency) {
    case checkForUpdateFrequency::weekly:
      return Pelkit::relativeDate(addCalendarDays(last, 7), now);
    case checkForUpdateFrequency::monthly:
      return Pelkit::relativeDate(addCalendarDays(last, 28), now);
    case checkForUpdateFrequency::daily:
      return "Tomorrow";
    case checkForUpdateFrequency::everyLaunch:
      return "Next Launch";
    case checkForUpdateFrequency::never:
      return "Never";
  }
  return std::nullopt;
}

}  // namespace update::window
