#pragma once
// The engine's two enumerations and the byte buffers its fetcher passes on.
// Pure: no platform here.

#include "bridge/Value.h"

#include <cstdint>

namespace update {

using bridge::Bytes;

// How often the launch-time check runs. A stored number outside 0 to 4 is
// kept as it is (the schedule then checks at every launch).
enum class checkForUpdateFrequency : std::int64_t { weekly = 0, monthly = 1, daily = 2, everyLaunch = 3, never = 4 };

// Whether a window presents each check's outcome (interactive, the mode of a
// new window) or closes by itself when there is nothing to show (silent, set
// only by the scheduled launch-time check).
enum class updateOperationModeValue : std::int64_t { interactive = 0, silent = 2 };

}  // namespace update
