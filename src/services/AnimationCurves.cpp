/*
 * Holds the value animator's arithmetic. It bends linear progress through a timing curve, swaps
 * the easings for a bouncing repeat, turns a frame rate into a timer period and measures how far a
 * run has got.
 */
#include "AnimationCurves.h"

#include <algorithm>
#include <cmath>

namespace services {

double applyTiming(std::int64_t timing, double progress) {
  switch (timing) {
    case easeIn:
      return progress * progress;
    case easeOut:
      return progress * (2.0 - progress);
    default:
      return progress;
  }
}

std::int64_t bouncedTiming(std::int64_t timing) {
  if (timing == easeIn) return easeOut;
  if (timing == easeOut) return easeIn;
  return timing;
}

std::chrono::milliseconds framePeriod(double framesPerSecond) {
  // 1000 / 24 = 41.67, truncated to 41 ms. A rate above 1000 truncates to 0, which the next line
  // raises to 1.
  const double whole = std::trunc(1000.0 / framesPerSecond);
  return std::chrono::milliseconds(std::max<std::int64_t>(1, static_cast<std::int64_t>(whole)));
}

double runProgress(double now, double startTime, double duration) {
  // The negated test also catches a NaN duration, so such a run completes at once.
  if (!(duration > 0.0)) return 1.0;
  return std::min((now - startTime) / duration, 1.0);
}

}  // namespace services
