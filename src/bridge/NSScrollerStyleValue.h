#pragma once
// The scroll bar styles of the AppKit module: a signed 64-bit enumeration, so
// values outside the four named ones can be stored and read back. Pure.

#include <cstdint>

namespace AppKit {

enum class NSScrollerStyleValue : std::int64_t {
  legacy = 0,
  overlay = 1,
  legacyWithoutTrack = 2,
  followSystem = 3,
};

// The answers of AppKit's +[NSScroller preferredScrollerStyle].
inline constexpr long kNSScrollerStyleLegacy = 0;
inline constexpr long kNSScrollerStyleOverlay = 1;

}  // namespace AppKit
