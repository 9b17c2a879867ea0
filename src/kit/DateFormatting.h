#pragma once
// Dates as texts: relative to today, SQL date-times at GMT, and the local
// date and time texts after the user's settings. Pure: no platform here.

#include <chrono>
#include <string>
#include <string_view>

namespace Pelkit {

using Clock = std::chrono::system_clock;
using Moment = std::chrono::sys_seconds;

inline Moment momentOf(Clock::time_point time) { return std::chrono::floor<std::chrono::seconds>(time); }

// "Tomorrow", "Today", "Yesterday", "<x> days ago" for 2 to 10 days back,
// else the abbreviated date. Days are calendar days in the local time zone,
// so a year's end and a leap day count as they fall.
std::string relativeDate(Moment date, Moment now);
inline std::string relativeDate(Moment date) { return relativeDate(date, momentOf(Clock::now())); }

// The relative date, " at ", the long time.
std::string relativeDateAndTime(Moment date, Moment now);
inline std::string relativeDateAndTime(Moment date) { return relativeDateAndTime(date, momentOf(Clock::now())); }

// "YYYY-MM-DD HH:MM:SS" of the moment at GMT.
std::string SQLDateTimeAtGMT(Moment date);
// The moment a GMT text of that form names ("YYYY-MM-DD" alone is midnight).
// Throws std::invalid_argument for a text of another form.
Moment SQLDateTimeAtGMT(std::string_view text);

// The local time zone's distance from GMT at that moment, in seconds.
long gmtOffsetSecondsAt(Moment date);

// The abbreviated date and the long time, after the user's date settings.
std::string abbreviatedDateText(Moment date);
std::string longTimeText(Moment date);

// "YYYY-MM-DD HH:MM:SS" of the moment in local time.
std::string SQLDateTimeLocal(Moment date);
// The moment a local text of that form names (an hour that the clock skips
// or repeats reads as the system's mktime takes it). Throws
// std::invalid_argument for a text of another form.
Moment SQLDateTimeLocal(std::string_view text);

}  // namespace Pelkit
