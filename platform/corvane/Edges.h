#pragma once
// A set of a control's edges, written `Edges::Top | Edges::Right`, so that a
// call that locks edges names them instead of passing four bare bools.

namespace crv {

enum class Edges : unsigned { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

constexpr Edges operator|(Edges a, Edges b) {
  return static_cast<Edges>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool contains(Edges set, Edges edges) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(edges)) == static_cast<unsigned>(edges);
}

}  // namespace crv
