/*
 * Checks Pelkit's date texts: day names relative to a given "now", that name with the long time
 * added, and SQL-style date-time texts read and written at GMT and in local time. Each test first
 * sets the process time zone with useTimeZone. It then builds its moments from local calendar
 * fields with localMoment, so every expected text depends only on that zone. Relative dates are
 * measured against a fixed "now", not the clock, so the results are the same on any day.
 */
#include "kit/DateFormatting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using namespace std::chrono;

// Each test case runs in its own process, so the time zone set here stays local.
void useTimeZone(const char* zone) {
  // The final 1 replaces any TZ already set. tzset must follow so that later local-time
  // conversions read the new zone.
  setenv("TZ", zone, 1);
  tzset();
}

// Local wall-clock fields go through mktime, so the same arguments give different moments under
// different zones.
Pelkit::Moment localMoment(int year, unsigned month, unsigned day, int hour, int minute = 0) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = static_cast<int>(month) - 1;
  fields.tm_mday = static_cast<int>(day);
  fields.tm_hour = hour;
  fields.tm_min = minute;
  // -1 lets mktime work out whether daylight saving applies. For example, 15 June 2023 10:00 in
  // Europe/Berlin is summer time, which is 08:00 GMT.
  fields.tm_isdst = -1;
  return Pelkit::Moment{seconds{std::mktime(&fields)}};
}

TEST(date_formatting, names_days_relative_to_today) {
  useTimeZone("Europe/Berlin");
  const auto now = localMoment(2023, 6, 15, 10);
  // Calendar days count, not 24-hour spans: 16 June 23:59 is almost 38 hours after 15 June 10:00
  // and is still Tomorrow.
  EXPECT_EQ(Pelkit::relativeDate(localMoment(2023, 6, 16, 23, 59), now), "Tomorrow");
  EXPECT_EQ(Pelkit::relativeDate(localMoment(2023, 6, 15, 0, 1), now), "Today");
  EXPECT_EQ(Pelkit::relativeDate(localMoment(2023, 6, 14, 23), now), "Yesterday");
  EXPECT_EQ(Pelkit::relativeDate(localMoment(2023, 6, 13, 12), now), "2 days ago");
  EXPECT_EQ(Pelkit::relativeDate(localMoment(2023, 6, 5, 12), now), "10 days ago");
  const auto elevenDaysAgo = localMoment(2023, 6, 4, 12);
  // Eleven days back and two days ahead fall outside the named range, so the relative text is the
  // abbreviated date itself.
  EXPECT_EQ(Pelkit::relativeDate(elevenDaysAgo, now), Pelkit::abbreviatedDateText(elevenDaysAgo));
  const auto twoDaysAhead = localMoment(2023, 6, 17, 12);
  EXPECT_EQ(Pelkit::relativeDate(twoDaysAhead, now), Pelkit::abbreviatedDateText(twoDaysAhead));
}

// The last day of a leap year is the day before the next new year, not the same day.
TEST(date_formatting, counts_calendar_days_across_a_leap_year) {
  useTimeZone("Europe/Berlin");
  // 18:00 on 31 December and 09:00 the next morning are only 15 hours apart but one calendar day
  // apart.
  EXPECT_EQ(Pelkit::relativeDate(localMoment(2024, 12, 31, 18), localMoment(2025, 1, 1, 9)), "Yesterday");
  // 2024 is a leap year, so 29 February lies between these days and 28 February is two days before
  // 1 March.
  EXPECT_EQ(Pelkit::relativeDate(localMoment(2024, 2, 28, 12), localMoment(2024, 3, 1, 9)), "2 days ago");
  EXPECT_EQ(Pelkit::relativeDate(localMoment(2024, 12, 30, 12), localMoment(2025, 1, 1, 9)), "2 days ago");
}

TEST(date_formatting, adds_the_long_time) {
  useTimeZone("Europe/Berlin");
  const auto now = localMoment(2023, 6, 15, 10);
  const auto date = localMoment(2023, 6, 15, 8, 30);
  EXPECT_EQ(Pelkit::relativeDateAndTime(date, now), "Today at " + Pelkit::longTimeText(date));
}

TEST(date_formatting, reads_and_writes_gmt_texts) {
  useTimeZone("Etc/GMT-2");  // two hours ahead of GMT
  const auto noon = localMoment(2023, 3, 10, 12);
  EXPECT_EQ(Pelkit::SQLDateTimeAtGMT(noon), "2023-03-10 10:00:00");
  // The written GMT text reads back to the same moment.
  EXPECT_EQ(Pelkit::SQLDateTimeAtGMT(Pelkit::SQLDateTimeAtGMT(noon)), noon);
  // A date without a time reads as midnight of that day.
  EXPECT_EQ(Pelkit::SQLDateTimeAtGMT("2024-02-29"), Pelkit::SQLDateTimeAtGMT("2024-02-29 00:00:00"));
  // Each of these must throw: the empty text, month 13, a word, 30 February, and a time without
  // seconds.
  for (const char* bad : {"", "2023-13-01 00:00:00", "yesterday", "2023-02-30 10:00:00", "2023-01-01 10:00"}) {
    EXPECT_THROW(Pelkit::SQLDateTimeAtGMT(std::string_view(bad)), std::invalid_argument) << bad;
  }
  EXPECT_EQ(Pelkit::gmtOffsetSecondsAt(noon), 7200);
}

TEST(date_formatting, reads_and_writes_local_texts) {
  useTimeZone("Etc/GMT-2");
  const auto noon = localMoment(2023, 3, 10, 12);
  EXPECT_EQ(Pelkit::SQLDateTimeLocal(noon), "2023-03-10 12:00:00");
  EXPECT_EQ(Pelkit::SQLDateTimeLocal(std::string_view("2023-03-10 12:00:00")), noon);
  // Local 12:00 and GMT 10:00 name one moment in a zone two hours ahead.
  EXPECT_EQ(Pelkit::SQLDateTimeLocal(std::string_view("2023-03-10 12:00:00")),
            Pelkit::SQLDateTimeAtGMT(std::string_view("2023-03-10 10:00:00")));
  // The local reader needs a space between date and time; the T separator is refused.
  EXPECT_THROW(Pelkit::SQLDateTimeLocal(std::string_view("2023-03-10T12:00:00")), std::invalid_argument);
}

}  // namespace
