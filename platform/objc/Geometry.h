#pragma once
// Geometry values in the exact layouts of the native structures, so that they
// pass by value to and from messages.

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
};

static_assert(sizeof(NSPoint) == 16 && sizeof(NSSize) == 16);
static_assert(sizeof(NSRect) == 32 && sizeof(NSEdgeInsets) == 32);

// Type encodings as GNUstep declares these structures.
inline constexpr const char* kNSPointEncoding = "{_NSPoint=dd}";
inline constexpr const char* kNSSizeEncoding = "{_NSSize=dd}";
inline constexpr const char* kNSRectEncoding = "{_NSRect={_NSPoint=dd}{_NSSize=dd}}";

inline NSRect makeRect(double x, double y, double width, double height) {
  return NSRect{{x, y}, {width, height}};
}

}  // namespace objc
