#pragma once
// Geometry values in the exact layouts of the native structures, so that they
// pass by value to and from messages, and their conversion from and to the
// program's own geometry family (base/Geometry.h). The program works in the
// family; these layouts exist only where a message is sent or received.

#include "base/Geometry.h"

namespace objc {

struct NSPoint {
  double x = 0, y = 0;
  friend bool operator==(const NSPoint&, const NSPoint&) = default;
};
struct NSSize {
  double width = 0, height = 0;
  friend bool operator==(const NSSize&, const NSSize&) = default;
};
struct NSRect {
  NSPoint origin;
  NSSize size;
  friend bool operator==(const NSRect&, const NSRect&) = default;
};
struct NSEdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  friend bool operator==(const NSEdgeInsets&, const NSEdgeInsets&) = default;
};
struct NSRange {
  unsigned long location = 0, length = 0;
  friend bool operator==(const NSRange&, const NSRange&) = default;
};

static_assert(sizeof(NSPoint) == 16 && sizeof(NSSize) == 16);
static_assert(sizeof(NSRect) == 32 && sizeof(NSEdgeInsets) == 32 && sizeof(NSRange) == 16);

// Type encodings as GNUstep declares these structures.
inline constexpr const char* kNSPointEncoding = "{_NSPoint=dd}";
inline constexpr const char* kNSSizeEncoding = "{_NSSize=dd}";
inline constexpr const char* kNSRectEncoding = "{_NSRect={_NSPoint=dd}{_NSSize=dd}}";
inline constexpr const char* kNSRangeEncoding = "{_NSRange=QQ}";
inline constexpr const char* kNSEdgeInsetsEncoding = "{NSEdgeInsets=dddd}";

inline NSRect makeRect(double x, double y, double width, double height) {
  return NSRect{{x, y}, {width, height}};
}

// To and from the geometry family. The values are the same; which way y
// points is the caller's to say (native frames are bottom-left).
constexpr NSPoint toNative(const base::DoublePoint& p) { return {p.x, p.y}; }
constexpr NSSize toNative(const base::DoubleSize& s) { return {s.width, s.height}; }
constexpr NSRect toNative(const base::DoubleRect& r) { return {{r.x(), r.y()}, {r.width(), r.height()}}; }
constexpr NSEdgeInsets toNative(const base::DoubleEdgeInsets& i) { return {i.top, i.left, i.bottom, i.right}; }

constexpr base::DoublePoint fromNative(const NSPoint& p) { return {p.x, p.y}; }
constexpr base::DoubleSize fromNative(const NSSize& s) { return {s.width, s.height}; }
constexpr base::DoubleRect fromNative(const NSRect& r) {
  return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}
constexpr base::DoubleEdgeInsets fromNative(const NSEdgeInsets& i) { return {i.top, i.left, i.bottom, i.right}; }

}  // namespace objc
