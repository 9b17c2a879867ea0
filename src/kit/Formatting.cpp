/*
 * Turns numbers into display texts: byte counts in decimal units, durations in layouts chosen by
 * style bits, and program values as text. Duration texts use formatNumber patterns and localized
 * fragments whose "<x>" withNumber fills in; replaceMultiple applies its substitutions one pair
 * after another.
 */
#include "Formatting.h"

#include "FormattingTexts.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace Pelkit {
namespace {

std::string withNumber(std::string text, std::string_view number) {
  // Only the first "<x>" is filled.
  if (auto at = text.find("<x>"); at != std::string::npos) text.replace(at, 3, number);
  return text;
}

// One decimal below a whole number, shown without trailing zeros ("1.5", "2").
std::string trimmedDecimal(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  // Zeros are stripped only after a decimal point, so a whole "100" keeps its zeros.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string formatBytes(std::uint64_t bytes, std::string_view) {
  if (bytes == 0) return "Zero KB";
  if (bytes == 1) return "1 byte";
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  static constexpr const char* units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1000.0;
  std::size_t unit = 0;
  // Kilobytes show no decimals, megabytes one, larger units two; a value that
  // rounds up to the next unit moves there.
  auto decimalsOf = [](std::size_t u) { return u == 0 ? 0 : (u == 1 ? 1 : 2); };
  // Each unit checks the value as it will be shown after rounding: 999,950 bytes is 999.95 KB,
  // which rounds to 1000, so it moves on to 0.99995 MB, which rounds to 1.0 and shows as "1 MB".
  // EB is the last unit.
  while (unit + 1 < std::size(units)) {
    const double scale = std::pow(10.0, decimalsOf(unit));
    if (std::round(value * scale) / scale < 1000.0) break;
    value /= 1000.0;
    ++unit;
  }
  return trimmedDecimal(value, decimalsOf(unit)) + " " + units[unit];
}

std::string formatTimeDuration(double s, std::uint64_t style) {
  const bool fractions = (style & kDurationFractions) == kDurationFractions;

  if ((style & kDurationClockWithDays) == kDurationClockWithDays) {
    const bool negative = s < 0;
    // A negative duration is laid out like its length, with a sign in front.
    s = std::fabs(s);
    double hours = 0, days = 0, minutes = 0;
    // Hours start only above 3599 s and days only above 24 hours, so exactly 86400 s is laid out
    // as 24 hours, while 90061 s becomes one day, one hour, one minute and one second.
    if (s > 3599) {
      hours = std::floor(s / 3600);
      s -= 3600 * hours;
      if (hours > 24) {
        days = std::floor(hours / 24);
        hours -= 24 * days;
      }
    }
    if (s > 59) {
      minutes = std::floor(s / 60);
      s -= 60 * minutes;
    }
    const std::string secondsText = formatNumber(s, fractions ? "00.00" : "00");
    std::string text;
    if (days >= 1) {
      text = formatNumber(days, "###") + " day" + (days > 1 ? "s" : "") + ", " + formatNumber(hours, "###") + ":" +
             formatNumber(minutes, "00") + ":" + secondsText;
    } else if (hours >= 1) {
      text = formatNumber(hours, "###") + ":" + formatNumber(minutes, "00") + ":" + secondsText;
    } else if (minutes >= 1) {
      text = formatNumber(minutes, "##") + ":" + secondsText;
    } else {
      text = formatNumber(s, fractions ? "#0.00" : "#0") + " s";
    }
    // Every ".00" is dropped, so whole seconds lose their fraction even when fractions were asked
    // for: "5.00 s" becomes "5 s".
    for (auto at = text.find(".00"); at != std::string::npos; at = text.find(".00")) text.erase(at, 3);
    return negative ? "-" + text : text;
  }

  double hours = std::floor(s / 3600);
  s -= 3600 * hours;
  double minutes = std::floor(s / 60);
  s -= 60 * minutes;
  const std::string secondsPattern = fractions ? "00.0" : "00";

  // Styles 0 and 1 are matched exactly; the remaining layouts are tested by their bit in this
  // order, so a style with several layout bits gets the first that matches.
  if (style == 0 || style == 1) {
    return (hours >= 1 ? formatNumber(hours, "00") + ":" : std::string()) + formatNumber(minutes, "00") + ":" +
           formatNumber(s, secondsPattern);
  }
  if ((style & kDurationFullClock) == kDurationFullClock) {
    return formatNumber(hours, "##00") + ":" + formatNumber(minutes, "00") + ":" + formatNumber(s, secondsPattern);
  }
  if ((style & kDurationWords) == kDurationWords) {
    std::vector<std::string> parts;
    if (hours >= 1) {
      parts.push_back(hours == 1 ? kTimeFormatHour() : withNumber(kTimeFormatHours(), formatNumber(hours, "###,###,###,###")));
    }
    if (minutes >= 1) {
      parts.push_back(minutes == 1 ? kTimeFormatAMinute() : withNumber(kTimeFormatMinutes(), formatNumber(minutes, "##")));
    }
    // A remainder between zero and one second reads as less than a second; no seconds add nothing,
    // and a zero duration gives an empty text.
    if (s > 0) {
      if (s == 1) {
        parts.push_back(kTimeFormatASecond());
      } else if (s > 1) {
        parts.push_back(withNumber(kTimeFormatSeconds(), formatNumber(s, fractions ? "##.0" : "##")));
      } else {
        parts.push_back(kTimeFormatLessThanASecond());
      }
    }
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
  }
  if ((style & kDurationCompact) == kDurationCompact) {
    double days = 0;
    // Once there are days, only the days are shown.
    if (hours > 24) {
      days = std::floor(hours / 24);
      hours -= 24 * days;
    }
    if (days >= 1) return formatNumber(days, "###") + " " + (days > 1 ? "days" : "day");
    if (hours >= 1) {
      return formatNumber(hours, "##") + " " + (hours > 1 ? "hours" : "hour") + " & " + formatNumber(minutes, "##") +
             (minutes > 1 ? "mins" : "min");
    }
    if (minutes >= 1) return formatNumber(minutes, "##") + ":" + formatNumber(s, fractions ? "00.00" : "00");
    return formatNumber(s, fractions ? "#0.00" : "#0") + " s";
  }
  return {};
}

std::string replaceMultiple(std::string_view text,
                            std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  std::string result(text);
  for (const auto& [left, right] : pairs) {
    // An empty left text is skipped, as find would match it at the same position forever.
    if (left.empty()) continue;
    std::string replaced;
    std::size_t from = 0;
    // The search resumes after each inserted text, so a replacement containing its own left text
    // is not replaced again: "a" to "aa" on "aa" gives "aaaa".
    for (auto at = result.find(left); at != std::string::npos; at = result.find(left, from)) {
      replaced.append(result, from, at - from);
      replaced.append(right);
      from = at + left.size();
    }
    replaced.append(result, from);
    result = std::move(replaced);
  }
  return result;
}

double pointDistance(double x1, double y1, double x2, double y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

std::string stringValue(const bridge::Value& value) {
  // Booleans are tested first so that they read YES and NO, not the value's own text.
  if (value.is<bool>()) return stringValue(value.as<bool>());
  return value.toText();
}

}  // namespace Pelkit
