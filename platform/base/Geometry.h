#pragma once
// The program's one geometry family: points, sizes, rectangles and edge
// insets, on whole numbers (pixels, the class library's whole points) or on
// doubles (points). Plain values of the standard library only; the runtime
// face converts them to the native structure layouts where they cross.
//
// A rectangle does not know which way its y axis points. Where it matters the
// code says so by name: toBottomLeft / toTopLeft convert between the X root's
// top-left coordinates and the native bottom-left ones.

#include <cmath>
#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <span>
#include <type_traits>

namespace base {

template <typename T>
concept Number = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

// Drops the fraction, towards zero. NaN gives 0; a value beyond I's range
// gives the nearest end of the range.
template <std::integral I = int, std::floating_point F>
constexpr I truncateTowardZero(F value) {
  if (value != value) return 0;
  if (value >= static_cast<F>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  if (value <= static_cast<F>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  return static_cast<I>(value);
}

// A width or height as whole units: truncated the same way, never below zero.
template <std::integral I = int, std::floating_point F>
constexpr I wholeExtent(F extent) {
  const I whole = truncateTowardZero<I>(extent);
  return whole > 0 ? whole : 0;
}

namespace detail {
// Every value of From is exactly a value of To (int to double, float to double).
template <typename From, typename To>
concept ExactlyConvertible =
    std::is_same_v<From, To> ||
    (std::floating_point<To> && std::floating_point<From> && sizeof(To) >= sizeof(From)) ||
    (std::floating_point<To> && std::integral<From> && std::numeric_limits<From>::digits <= std::numeric_limits<To>::digits) ||
    (std::integral<To> && std::integral<From> && std::is_signed_v<To> == std::is_signed_v<From> && sizeof(To) >= sizeof(From));

// Sums of whole-number coordinates are made in 64 bits so that a huge origin
// plus a huge size neither overflows nor wraps.
template <typename T>
using Wide = std::conditional_t<std::is_integral_v<T>, long long, T>;
}  // namespace detail

template <Number T>
struct Point {
  T x{}, y{};

  template <Number U>
    requires detail::ExactlyConvertible<T, U>
  constexpr Point<U> toType() const {
    return {static_cast<U>(x), static_cast<U>(y)};
  }
  template <std::integral I = int>
    requires std::floating_point<T>
  constexpr Point<I> truncated() const {
    return {truncateTowardZero<I>(x), truncateTowardZero<I>(y)};
  }
  constexpr Point translated(T dx, T dy) const { return {static_cast<T>(x + dx), static_cast<T>(y + dy)}; }

  friend constexpr bool operator==(const Point&, const Point&) = default;
};

template <Number T>
struct Size {
  T width{}, height{};

  // No area: a side that is zero, negative or NaN.
  constexpr bool isEmpty() const { return !(width > 0 && height > 0); }

  template <Number U>
    requires detail::ExactlyConvertible<T, U>
  constexpr Size<U> toType() const {
    return {static_cast<U>(width), static_cast<U>(height)};
  }
  template <std::integral I = int>
    requires std::floating_point<T>
  constexpr Size<I> truncated() const {
    return {truncateTowardZero<I>(width), truncateTowardZero<I>(height)};
  }

  friend constexpr bool operator==(const Size&, const Size&) = default;
};

template <Number T>
struct EdgeInsets {
  T top{}, left{}, bottom{}, right{};

  template <Number U>
    requires detail::ExactlyConvertible<T, U>
  constexpr EdgeInsets<U> toType() const {
    return {static_cast<U>(top), static_cast<U>(left), static_cast<U>(bottom), static_cast<U>(right)};
  }

  friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// An origin and a size. With doubles its layout is that of the native
// rectangle: x, y, width, height.
template <Number T>
struct Rect {
  Point<T> origin;
  Size<T> size;

  constexpr Rect() = default;
  constexpr Rect(Point<T> at, Size<T> extent) : origin(at), size(extent) {}
  constexpr Rect(T x, T y, T width, T height) : origin{x, y}, size{width, height} {}

  constexpr T x() const { return origin.x; }
  constexpr T y() const { return origin.y; }
  constexpr T width() const { return size.width; }
  constexpr T height() const { return size.height; }
  // The far edges, computed wide for whole numbers: origin plus size.
  constexpr detail::Wide<T> maxX() const { return detail::Wide<T>(origin.x) + size.width; }
  constexpr detail::Wide<T> maxY() const { return detail::Wide<T>(origin.y) + size.height; }
  constexpr Point<double> center() const {
    return {static_cast<double>(origin.x) + static_cast<double>(size.width) / 2,
            static_cast<double>(origin.y) + static_cast<double>(size.height) / 2};
  }

  constexpr bool isEmpty() const { return size.isEmpty(); }
  constexpr detail::Wide<T> area() const {
    return isEmpty() ? detail::Wide<T>{} : detail::Wide<T>(size.width) * size.height;
  }

  // Edges included at the origin, excluded at the far side, as pixels are.
  template <Number U>
  constexpr bool contains(Point<U> p) const {
    return !isEmpty() && p.x >= origin.x && p.y >= origin.y && p.x < maxX() && p.y < maxY();
  }
  // Strictly inside: a point on any edge is outside.
  template <Number U>
  constexpr bool interiorContains(Point<U> p) const {
    return !isEmpty() && p.x > origin.x && p.y > origin.y && p.x < maxX() && p.y < maxY();
  }

  // The common part; an empty rectangle at the origin when there is none.
  constexpr Rect intersection(const Rect& other) const {
    if (isEmpty() || other.isEmpty() || !hasNumericOrigin() || !other.hasNumericOrigin()) return {};
    const auto left = origin.x > other.origin.x ? origin.x : other.origin.x;
    const auto top = origin.y > other.origin.y ? origin.y : other.origin.y;
    const auto right = maxX() < other.maxX() ? maxX() : other.maxX();
    const auto bottom = maxY() < other.maxY() ? maxY() : other.maxY();
    if (right <= left || bottom <= top) return {};
    return Rect(left, top, static_cast<T>(right - left), static_cast<T>(bottom - top));
  }
  constexpr bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }

  constexpr Rect translated(T dx, T dy) const { return Rect(origin.translated(dx, dy), size); }

  template <Number U>
    requires detail::ExactlyConvertible<T, U>
  constexpr Rect<U> toType() const {
    return Rect<U>(origin.template toType<U>(), size.template toType<U>());
  }
  // Each field truncated on its own (the far edges are not kept).
  template <std::integral I = int>
    requires std::floating_point<T>
  constexpr Rect<I> truncated() const {
    return Rect<I>(origin.template truncated<I>(), size.template truncated<I>());
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;

 private:
  constexpr bool hasNumericOrigin() const { return origin.x == origin.x && origin.y == origin.y; }
};

using IntPoint = Point<int>;
using IntSize = Size<int>;
using IntRect = Rect<int>;
using DoublePoint = Point<double>;
using DoubleSize = Size<double>;
using DoubleRect = Rect<double>;
using DoubleEdgeInsets = EdgeInsets<double>;

// Readable forms for diagnostics and test failures: "{x, y, width, height}".
template <Number T>
std::ostream& operator<<(std::ostream& out, const Point<T>& p) {
  return out << "{" << p.x << ", " << p.y << "}";
}
template <Number T>
std::ostream& operator<<(std::ostream& out, const Size<T>& s) {
  return out << "{" << s.width << " x " << s.height << "}";
}
template <Number T>
std::ostream& operator<<(std::ostream& out, const Rect<T>& r) {
  return out << "{" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << "}";
}
template <Number T>
std::ostream& operator<<(std::ostream& out, const EdgeInsets<T>& i) {
  return out << "{top " << i.top << ", left " << i.left << ", bottom " << i.bottom << ", right " << i.right << "}";
}

// A rectangle given with its origin at the top-left of a container `height`
// high (y down, as on the X root) in the container's bottom-left coordinates
// (y up, as native frames are), and back. Exact for doubles.
template <Number T>
constexpr Rect<T> toBottomLeft(const Rect<T>& topLeft, T height) {
  return Rect<T>(topLeft.x(), static_cast<T>(height - topLeft.y() - topLeft.height()), topLeft.width(),
                 topLeft.height());
}
template <Number T>
constexpr Rect<T> toTopLeft(const Rect<T>& bottomLeft, T height) {
  return Rect<T>(bottomLeft.x(), static_cast<T>(height - bottomLeft.y() - bottomLeft.height()), bottomLeft.width(),
                 bottomLeft.height());
}

// Which of `areas` holds the largest part of `r`: the rule by which a window
// belongs to a display. The first of equal overlaps wins; none when `r`
// overlaps no area at all.
template <Number T>
std::optional<std::size_t> indexOfLargestOverlap(const Rect<T>& r, std::span<const Rect<T>> areas) {
  std::optional<std::size_t> best;
  detail::Wide<T> bestArea{};
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const auto area = r.intersection(areas[i]).area();
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  return best;
}

}  // namespace base
