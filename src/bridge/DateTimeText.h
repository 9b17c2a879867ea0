#pragma once
// Moments as SQL date-time texts ("YYYY-MM-DD HH:MM:SS") at GMT and in local
// time, and the broken-down fields they are made from. Pure: no platform here.

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

namespace bridge {

using Moment = std::chrono::sys_seconds;

// The calendar fields of the moment in the local time zone and at GMT.
std::tm localFields(Moment date);
std::tm gmtFields(Moment date);

// "YYYY-MM-DD HH:MM:SS" of the moment at GMT.
std::string SQLDateTimeAtGMT(Moment date);
// The moment a GMT text of that form names ("YYYY-MM-DD" alone is midnight).
// Throws std::invalid_argument for a text of another form.
Moment SQLDateTimeAtGMT(std::string_view text);

// "YYYY-MM-DD HH:MM:SS" of the moment in local time.
std::string SQLDateTimeLocal(Moment date);
// The moment a local text of that form names (an hour that the clock skips
// or repeats reads as the system's mktime takes it). Throws
// std::invalid_argument for a text of another form.
Moment SQLDateTimeLocal(std::string_view text);

}  // namespace bridge
