/*
 * Converts between moments and SQL-style date-time text with the C time functions. Formatting
 * breaks a moment into fields at GMT or in local time and prints them. Parsing reads the GMT form
 * with sscanf and checks its ranges. The local parse reuses that checked result, then hands its
 * fields to mktime.
 */
#include "bridge/DateTimeText.h"

#include <cstdio>
#include <stdexcept>

namespace bridge {
namespace {

std::string sqlText(const std::tm& f) {
  char buffer[64];
  // tm_year counts from 1900 and tm_mon from 0: fields with year 124 and mon 0 print as 2024-01.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                f.tm_hour, f.tm_min, f.tm_sec);
  return buffer;
}

}  // namespace

std::tm localFields(Moment date) {
  const std::time_t seconds = static_cast<std::time_t>(date.time_since_epoch().count());
  std::tm fields{};
  localtime_r(&seconds, &fields);
  return fields;
}

std::tm gmtFields(Moment date) {
  const std::time_t seconds = static_cast<std::time_t>(date.time_since_epoch().count());
  std::tm fields{};
  gmtime_r(&seconds, &fields);
  return fields;
}

std::string SQLDateTimeAtGMT(Moment date) { return sqlText(gmtFields(date)); }

std::string SQLDateTimeLocal(Moment date) { return sqlText(localFields(date)); }

Moment SQLDateTimeAtGMT(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const std::string copy(text);
  char tail = 0;
  // The trailing %c catches extra characters: "2024-01-02 03:04:05x" reads 7 items and is refused.
  // A date-only text reads 3 and must be exactly 10 characters long, so "2024-1-2" is refused.
  const int read = std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                               &second, &tail);
  const bool dateOnly = read == 3 && copy.size() == 10;
  if (!(read == 6 || dateOnly)) {
    throw std::invalid_argument("not a date and time of the form YYYY-MM-DD HH:MM:SS: \"" + copy + "\"");
  }
  const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month(static_cast<unsigned>(month)),
                                        std::chrono::day(static_cast<unsigned>(day))};
  // A second of 60 passes for a leap second; adding it rolls over into the next minute.
  if (!ymd.ok() || hour > 23 || minute > 59 || second > 60 || hour < 0 || minute < 0 || second < 0) {
    throw std::invalid_argument("not a valid date and time: \"" + copy + "\"");
  }
  return std::chrono::sys_days{ymd} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
         std::chrono::seconds{second};
}

Moment SQLDateTimeLocal(std::string_view text) {
  // The round trip through GMT gives back the text's own fields without a second parser. Setting
  // tm_isdst to -1 below lets mktime decide whether daylight saving applies.
  std::tm fields = gmtFields(SQLDateTimeAtGMT(text));  // the text's own fields, checked
  fields.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&fields);
  return Moment{std::chrono::seconds{seconds}};
}

}  // namespace bridge
