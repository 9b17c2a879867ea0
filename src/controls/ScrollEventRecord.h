#pragma once
// One scroll event as the gallery reads it: the vertical delta, whether it
// is in points (precise) or in lines, the subtype that marks a touchpad, and
// the gesture's phase and momentum phase with AppKit's values. Pure.

#include <cstdint>
#include <string>

namespace controls {

// AppKit's event phases (NSEventPhase).
enum class ScrollPhase : std::uint64_t {
  none = 0,
  began = 1,
  stationary = 2,
  changed = 4,
  ended = 8,
  cancelled = 16,
  mayBegin = 32,
};

// The event subtype of touchpad scrolling.
inline constexpr std::int64_t kTouchpadScrollSubtype = 1;

struct ScrollEventRecord {
  // Positive when the content is to move down (the user scrolls towards
  // the top), as AppKit's scrollingDeltaY.
  double deltaY = 0;
  bool precise = false;
  std::int64_t subtype = 0;
  ScrollPhase phase = ScrollPhase::none;
  ScrollPhase momentumPhase = ScrollPhase::none;

  friend bool operator==(const ScrollEventRecord&, const ScrollEventRecord&) = default;
};

std::string describe(const ScrollEventRecord& record);

}  // namespace controls
