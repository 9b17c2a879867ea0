#pragma once
// Settings the benchmarks give every launch of the program.

#include "LaunchedSkelby.h"

namespace skelby::bench {

// The update engine's settings with a check made just now: its scheduled
// check is not due, so the launch fetches no feed. A benchmark contacts no
// server, and a user's launch finds the check due once a week at most.
launch::Setting updateCheckedJustNow();

}  // namespace skelby::bench
