#pragma once
// The value animator's arithmetic: timing curves, the frame period of a rate
// and the progress of a run. Pure: no platform here.

#include <chrono>
#include <cstdint>

namespace services {

// The curve applied to a run's linear progress; values other than these
// three are treated as linear.
enum timingOptions : std::int64_t { linear = 0, easeIn = 1, easeOut = 2 };

// curve(p): linear p, easeIn p*p, easeOut p*(2-p).
double applyTiming(std::int64_t timing, double progress);

// The curve a bouncing repeat switches to: easeIn and easeOut swap places.
std::int64_t bouncedTiming(std::int64_t timing);

// Whole milliseconds of 1000 / rate (41 at 24, 16 at 60), never below 1.
// Only meaningful for a rate above 0.
std::chrono::milliseconds framePeriod(double framesPerSecond);

// Progress of a run begun at `startTime` and lasting `duration` (both in
// microseconds) at time `now`, clamped to 1. A run without length (0 or a
// negative duration) is complete at once.
double runProgress(double now, double startTime, double duration);

}  // namespace services
