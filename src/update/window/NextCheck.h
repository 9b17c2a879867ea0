#pragma once
// The preferences panel's check frequency menu and the text beside "Next
// update check". Pure: no platform here.

#include "update/engine/UpdateEngineTypes.h"
#include "kit/DateFormatting.h"

#include <array>
#include <optional>
#include <string>

namespace update::window {

// The frequency menu's rows, in order, with the stored frequency each stands
// for; the separator has none.
struct FrequencyRow {
  const char* caption;
  std::optional<checkForUpdateFrequency> frequency;
};
inline constexpr std::array<FrequencyRow, 6> kFrequencyRows{{
    {"Every Launch", checkForUpdateFrequency::everyLaunch},
    {"Daily", checkForUpdateFrequency::daily},
    {"Weekly", checkForUpdateFrequency::weekly},
    {"Monthly", checkForUpdateFrequency::monthly},
    {"-", std::nullopt},
    {"Never", checkForUpdateFrequency::never},
}};

// When the next scheduled check comes: "Next Launch", "Tomorrow", "Never", or
// the last check (now, when none was made) plus 7 or 28 calendar days as a
// relative date. None for a stored frequency outside the menu's (the text
// then stays as it was).
std::optional<std::string> nextCheckText(checkForUpdateFrequency frequency, std::optional<Pelkit::Moment> lastCheck,
                                         Pelkit::Moment now);

// `date` moved on by whole calendar days in the local time zone (the day of
// the month advanced, carrying into the next month or year).
Pelkit::Moment addCalendarDays(Pelkit::Moment date, int days);

}  // namespace update::window
