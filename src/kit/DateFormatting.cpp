#include "DateFormatting.h"

#include "FormattingTexts.h"

#include <clocale>
#include <cstdio>
#include <ctime>
#include <locale.h>
#include <stdexcept>

namespace Pelkit {
namespace {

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

std::chrono::sys_days localDay(Moment date) {
  const std::tm fields = localFields(date);
  return std::chrono::sys_days{std::chrono::year{fields.tm_year + 1900} / (fields.tm_mon + 1) / fields.tm_mday};
}

// strftime in the user's own time conventions (LC_TIME of the environment).
std::string formatInUserLocale(const std::tm& fields, const char* format) {
  locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  char buffer[128];
  std::size_t length = 0;
  if (user != static_cast<locale_t>(nullptr)) {
    length = strftime_l(buffer, sizeof buffer, format, &fields, user);
    freelocale(user);
  } else {
    length = std::strftime(buffer, sizeof buffer, format, &fields);
  }
  return std::string(buffer, length);
}

std::string sqlText(const std::tm& f) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                f.tm_hour, f.tm_min, f.tm_sec);
  return buffer;
}

}  // namespace

std::string relativeDate(Moment date, Moment now) {
  const auto diff = (localDay(date) - localDay(now)).count();
  if (diff == 1) return kDateCaptionTomorrow();
  if (diff == 0) return kDateCaptionToday();
  if (diff == -1) return kDateCaptionYesterday();
  if (diff >= -10 && diff <= -2) {
    std::string text = kDateCaptionXDaysAgo();
    if (auto at = text.find("<x>"); at != std::string::npos) text.replace(at, 3, std::to_string(-diff));
    return text;
  }
  return abbreviatedDateText(date);
}

std::string relativeDateAndTime(Moment date, Moment now) {
  return relativeDate(date, now) + kDateCaptionAt() + longTimeText(date);
}

std::string SQLDateTimeAtGMT(Moment date) { return sqlText(gmtFields(date)); }

std::string SQLDateTimeLocal(Moment date) { return sqlText(localFields(date)); }

Moment SQLDateTimeAtGMT(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const std::string copy(text);
  char tail = 0;
  const int read = std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                               &second, &tail);
  const bool dateOnly = read == 3 && copy.size() == 10;
  if (!(read == 6 || dateOnly)) {
    throw std::invalid_argument("not a date and time of the form YYYY-MM-DD HH:MM:SS: \"" + copy + "\"");
  }
  const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month(static_cast<unsigned>(month)),
                                        std::chrono::day(static_cast<unsigned>(day))};
  if (!ymd.ok() || hour > 23 || minute > 59 || second > 60 || hour < 0 || minute < 0 || second < 0) {
    throw std::invalid_argument("not a valid date and time: \"" + copy + "\"");
  }
  return std::chrono::sys_days{ymd} + std::chrono::hours{hour} + std::chrono::minutes{minute} +
         std::chrono::seconds{second};
}

Moment SQLDateTimeLocal(std::string_view text) {
  std::tm fields = gmtFields(SQLDateTimeAtGMT(text));  // the text's own fields, checked
  fields.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&fields);
  return Moment{std::chrono::seconds{seconds}};
}

long gmtOffsetSecondsAt(Moment date) { return localFields(date).tm_gmtoff; }

std::string abbreviatedDateText(Moment date) { return formatInUserLocale(localFields(date), "%x"); }

std::string longTimeText(Moment date) { return formatInUserLocale(localFields(date), "%X"); }

}  // namespace Pelkit
