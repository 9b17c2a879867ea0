#pragma once
// setLeft, setTop, setWidth and setHeight, written once for windows and
// controls: each reads the owner's Bounds(), changes one field and hands the
// result to the owner's setBounds().

#include "base/Geometry.h"

namespace crv {

enum class BoundsField { left, top, width, height };

// `bounds` with one field set from a Double: a position loses its fraction
// (towards zero), a size becomes whole points, never below zero.
constexpr base::IntRect withBoundsField(base::IntRect bounds, BoundsField field, double value) {
  switch (field) {
    case BoundsField::left: bounds.origin.x = base::truncateTowardZero(value); break;
    case BoundsField::top: bounds.origin.y = base::truncateTowardZero(value); break;
    case BoundsField::width: bounds.size.width = base::wholeExtent(value); break;
    case BoundsField::height: bounds.size.height = base::wholeExtent(value); break;
  }
  return bounds;
}

// Owner has `base::IntRect Bounds() const` and `void setBounds(const base::IntRect&)`.
template <typename Owner>
class BoundsFieldSetters {
 public:
  // Doubles lose their fraction (towards zero).
  void setLeft(double left) { setField(BoundsField::left, left); }
  void setTop(double top) { setField(BoundsField::top, top); }
  void setWidth(double width) { setField(BoundsField::width, width); }
  void setHeight(double height) { setField(BoundsField::height, height); }

 private:
  void setField(BoundsField field, double value) {
    auto& owner = static_cast<Owner&>(*this);
    owner.setBounds(withBoundsField(owner.Bounds(), field, value));
  }
};

}  // namespace crv
