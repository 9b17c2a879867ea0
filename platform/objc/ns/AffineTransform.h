#pragma once
// NSAffineTransform: moving the current native context's coordinates.

#include "Object.h"

namespace ns {

class AffineTransform : public Object {
 public:
  using Object::Object;
  // The identity (autoreleased).
  static AffineTransform identity() { return AffineTransform(sendToClass<"NSAffineTransform", id, "transform">()); }
  void translate(double dx, double dy) const { send<void, "translateXBy:yBy:">(dx, dy); }
  // Applies the transform to the current context's coordinates.
  void concat() const { send<void, "concat">(); }
};

}  // namespace ns
