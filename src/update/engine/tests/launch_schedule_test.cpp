/*
 * Checks the launch-time update schedule. dayCount gives the whole days between two moments,
 * truncated toward zero. scheduledCheck turns a frequency setting and the optional moment of the
 * last check into a decision to skip, to run, or to run and record the time, together with a log
 * line.
 */
#include "update/engine/LaunchSchedule.h"

#include <gtest/gtest.h>

using namespace update;
using namespace std::chrono;

namespace {

// A fixed "now" keeps every case independent of the clock.
const Pelkit::Moment kNow = Pelkit::SQLDateTimeAtGMT("2024-05-20 12:00:00");

Pelkit::Moment ago(seconds span) { return kNow - span; }

}  // namespace

TEST(launch_schedule, day_counts_drop_the_fraction_toward_zero) {
  // 6 days 23 hours is about 6.96 days and truncates to 6; a moment 12 hours ahead is -0.5 days
  // and truncates to 0 rather than -1.
  EXPECT_EQ(dayCount(ago(days(6) + hours(23)), kNow), 6);
  EXPECT_EQ(dayCount(ago(days(7)), kNow), 7);
  EXPECT_EQ(dayCount(kNow + hours(12), kNow), 0) << "minus half a day counts 0";
  EXPECT_EQ(dayCount(kNow + days(2), kNow), -2);
}

TEST(launch_schedule, frequency_by_time_since_the_last_check) {
  using enum checkForUpdateFrequency;
  using enum ScheduledCheck;
  // Casts raw settings values that match no named frequency; both of them run and stamp with an
  // empty log.
  const auto stored = [](std::int64_t value) { return static_cast<checkForUpdateFrequency>(value); };
  const struct {
    const char* what;
    checkForUpdateFrequency frequency;
    std::optional<Pelkit::Moment> last;
    ScheduledCheck check;
    const char* log;
  } cases[] = {
      {"never", never, ago(days(400)), skip, "YsUpdateEngineV9.checkAtLaunch check for update is set to \"Never\"."},
      {"every launch", everyLaunch, ago(seconds(1)), runWithoutStamp,
       "YsUpdateEngineV9.checkAtLaunch check for update is set to every launch."},
      {"first launch", weekly, std::nullopt, runAndStamp,
       "YsUpdateEngineV9.checkAtLaunch no last check date found in the settings, run the check."},
      {"weekly, 6 days 23 hours", weekly, ago(days(6) + hours(23)), skip,
       "YsUpdateEngineV9.checkAtLaunch it only been 6 days since the last update check, needs to be at least 7."},
      {"weekly, exactly 7 days", weekly, ago(days(7)), runAndStamp, ""},
      {"daily, 23 hours", daily, ago(hours(23)), skip,
       "YsUpdateEngineV9.checkAtLaunch it only been 0 days since the last update check, needs to be at least one."},
      {"daily, one day", daily, ago(days(1)), runAndStamp, ""},
      {"monthly, 27 days", monthly, ago(days(27) + hours(23)), skip,
       "YsUpdateEngineV9.checkAtLaunch it only been 27 days since the last update check, needs to be at least 28."},
      {"monthly, 28 days", monthly, ago(days(28)), runAndStamp, ""},
      {"last check in the future", daily, kNow + days(3), skip,
       "YsUpdateEngineV9.checkAtLaunch it only been -3 days since the last update check, needs to be at least one."},
      {"stored 5", stored(5), ago(seconds(1)), runAndStamp, ""},
      {"stored -1", stored(-1), ago(seconds(1)), runAndStamp, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Weekly at 6 days 23 hours counts 6 days, which is below 7, so the check is skipped; daily at
    // 23 hours counts 0, so it is skipped too.
    const ScheduleDecision decision = scheduledCheck(c.frequency, c.last, kNow);
    EXPECT_EQ(decision.check, c.check);
    EXPECT_EQ(decision.log, c.log);
  }
}
