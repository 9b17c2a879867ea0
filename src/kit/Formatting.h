#pragma once
// Texts of byte counts, durations and values, replacement of several texts at
// once, bit masks and a point distance. Pure: no platform here.

#include "base/Text.h"
#include "bridge/Value.h"
#include "base/NumberFormat.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace Pelkit {

// A byte count as a file-style text with decimal units: "Zero KB", "1 byte",
// "999 bytes", "12 KB", "1.5 MB", "1.23 GB". `format` is kept for callers
// that pass one and never changes the text.
std::string formatBytes(std::uint64_t bytes, std::string_view format = ".00");

// A number written with a pattern, as the class library writes it (see
// base/NumberFormat.h).
using base::formatNumber;

// Duration styles: bit 1 asks for fractions of a second; the others choose
// the layout (clock with days first, then short clock for styles 0 and 1,
// full clock, words, compact). Any other style gives an empty text.
inline constexpr std::uint64_t kDurationFractions = 1;
inline constexpr std::uint64_t kDurationFullClock = 2;
inline constexpr std::uint64_t kDurationWords = 4;
inline constexpr std::uint64_t kDurationClockWithDays = 8;
inline constexpr std::uint64_t kDurationCompact = 16;

std::string formatTimeDuration(double seconds, std::uint64_t style);

// Applies each pair in order to the result of the one before: every
// occurrence of the left text (case counts) becomes the right text.
std::string replaceMultiple(std::string_view text,
                            std::initializer_list<std::pair<std::string_view, std::string_view>> pairs);

inline bool hasBitSet(std::uint64_t value, std::uint64_t mask) { return (value & mask) == mask; }

// Sets the mask's bits; clears them only when all of them are set.
inline std::uint64_t setBit(std::uint64_t value, std::uint64_t mask, bool set) {
  if (set) return value | mask;
  return hasBitSet(value, mask) ? value ^ mask : value;
}

double pointDistance(double x1, double y1, double x2, double y2);

// The text of a real number: whole numbers without a fraction, others in
// their shortest exact form.
using base::numberText;

// Display texts of values: sizes and points in braces, rectangles as their
// braced origin and size, Booleans as YES and NO.
template <typename Size>
  requires requires(const Size& s) { s.width; s.height; }
std::string stringValue(const Size& size) {
  return "{" + numberText(size.width) + " x " + numberText(size.height) + "}";
}

template <typename Point>
  requires requires(const Point& p) { p.x; p.y; }
std::string stringValue(const Point& point) {
  return "{" + numberText(point.x) + " x " + numberText(point.y) + "}";
}

template <typename Rect>
  requires requires(const Rect& r) { r.origin; r.size; }
std::string stringValue(const Rect& rect) {
  return "{" + stringValue(rect.origin) + " " + stringValue(rect.size) + "}";
}

inline std::string stringValue(bool value) { return value ? "YES" : "NO"; }
inline std::string stringValue(std::string_view text) { return std::string(text); }
inline std::string stringValue(const char* text) { return text == nullptr ? std::string() : std::string(text); }
inline std::string stringValue(double value) { return numberText(value); }
inline std::string stringValue(std::int64_t value) { return std::to_string(value); }
// A program value: Booleans as YES and NO, anything else its own text.
std::string stringValue(const bridge::Value& value);

}  // namespace Pelkit
