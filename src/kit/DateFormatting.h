#pragma once
// Dates as texts: relative to today, SQL date-times at GMT, and the local
// date and time texts after the user's settings. Pure: no platform here.

#include "bridge/DateTimeText.h"

#include <chrono>
#include <string>
#include <string_view>

namespace Pelkit {

using Clock = std::chrono::system_clock;
using bridge::Moment;

inline Moment momentOf(Clock::time_point time) { return std::chrono::floor<std::chrono::seconds>(time); }

// "Tomorrow", "Today", "Yesterday", "<x> days ago" for 2 to 10 days back,
// else the abbreviated date. Days are calendar days in the local time zone,
// so a year's end and a leap day count as they fall.
std::string relativeDate(Moment date, Moment now);
inline std::string relativeDate(Moment date) { return relativeDate(date, momentOf(Clock::now())); }

// The relative date, " at ", the long time.
std::string relativeDateAndTime(Moment date, Moment now);
inline std::string relativeDateAndTime(Moment date) { return relativeDateAndTime(date, momentOf(Clock::now())); }

// The SQL date-time texts, at GMT and in local time.
using bridge::SQLDateTimeAtGMT;
using bridge::SQLDateTimeLocal;

// The local time zone's distance from GMT at that moment, in seconds.
long gmtOffsetSecondsAt(Moment date);

// The abbreviated date and the long time, after the user's date settings.
std::string abbreviatedDateText(Moment date);
std::string longTimeText(Moment date);

}  // namespace Pelkit
