/*
 * Turns moments into local calendar days and locale texts: relativeDate compares the two moments'
 * local days and picks a caption or falls back to the abbreviated date, which strftime writes
 * under the environment's LC_TIME.
 */
#include "DateFormatting.h"

#include "FormattingTexts.h"

#include <clocale>
#include <cstdio>
#include <ctime>
#include <locale.h>

namespace Pelkit {
namespace {

using bridge::localFields;

std::chrono::sys_days localDay(Moment date) {
  const std::tm fields = localFields(date);
  // tm counts years from 1900 and months from 0; as day points, 31 December and 1 January of the
  // next year differ by exactly 1.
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
  // strftime returns 0 when the text does not fit the 128 bytes, so such a result is empty.
  return std::string(buffer, length);
}

}  // namespace

std::string relativeDate(Moment date, Moment now) {
  const auto diff = (localDay(date) - localDay(now)).count();
  if (diff == 1) return kDateCaptionTomorrow();
  if (diff == 0) return kDateCaptionToday();
  if (diff == -1) return kDateCaptionYesterday();
  // A date three days back gives -3, so "3" replaces <x>; eleven days back or two ahead falls
  // through to the abbreviated date.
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

long gmtOffsetSecondsAt(Moment date) { return localFields(date).tm_gmtoff; }

std::string abbreviatedDateText(Moment date) { return formatInUserLocale(localFields(date), "%x"); }

std::string longTimeText(Moment date) { return formatInUserLocale(localFields(date), "%X"); }

}  // namespace Pelkit
