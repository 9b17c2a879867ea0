/*
 * Defines one inline function for each text of durations and relative dates. Each function asks
 * localizedText for its key and falls back to the English text it was given. The macro is
 * undefined at the end, so it stays local to this header.
 */
#pragma once
// The localized words of durations and relative dates. "<x>" stands for the
// number and is replaced at use.

#include "LocalizedText.h"

#include <string>
#include <string_view>

namespace Pelkit {

// #name forms both the function and its key, so kTimeFormatHour looks up "Pelkit.kTimeFormatHour".
#define PELKIT_LOCALIZED_CONSTANT(name, english)                      \
  inline std::string name(std::string_view language = {}) {          \
    return localizedText("Pelkit." #name, english, language);        \
  }

PELKIT_LOCALIZED_CONSTANT(kTimeFormatHour, "an hour")
PELKIT_LOCALIZED_CONSTANT(kTimeFormatHours, "<x> hours")
PELKIT_LOCALIZED_CONSTANT(kTimeFormatAMinute, "1 minute")
PELKIT_LOCALIZED_CONSTANT(kTimeFormatMinutes, "<x> mins")
PELKIT_LOCALIZED_CONSTANT(kTimeFormatASecond, "1 second")
PELKIT_LOCALIZED_CONSTANT(kTimeFormatSeconds, "<x> seconds")
PELKIT_LOCALIZED_CONSTANT(kTimeFormatLessThanASecond, "less than a second")
PELKIT_LOCALIZED_CONSTANT(kDateCaptionTomorrow, "Tomorrow")
PELKIT_LOCALIZED_CONSTANT(kDateCaptionToday, "Today")
PELKIT_LOCALIZED_CONSTANT(kDateCaptionYesterday, "Yesterday")
PELKIT_LOCALIZED_CONSTANT(kDateCaptionXDaysAgo, "<x> days ago")
PELKIT_LOCALIZED_CONSTANT(kDateCaptionAt, " at ")

#undef PELKIT_LOCALIZED_CONSTANT

}  // namespace Pelkit
