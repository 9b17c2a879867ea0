#pragma once
// Integer screen geometry in top-left coordinates of the X root, and its
// conversion to and from the native bottom-left frames (fractions dropped).

namespace crv {

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool contains(int x, int y) const { return x >= left && y >= top && x < right() && y < bottom(); }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A native frame: bottom-left origin, in points of the same root.
struct NativeFrame {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const NativeFrame&, const NativeFrame&) = default;
};

// Drops the fraction of a coordinate given as a Double (towards zero).
int truncateCoordinate(double value);

// rootHeight is the height of the X root in points.
NativeFrame toNativeFrame(const Rect& rect, double rootHeight);
Rect fromNativeFrame(const NativeFrame& frame, double rootHeight);

}  // namespace crv
