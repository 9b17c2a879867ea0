#pragma once
// NSAffineTransform: moving the current native context's coordinates.

#include "Object.h"

namespace ns {

// NSAffineTransformStruct: the matrix of a transform.
struct AffineTransformStruct {
  double m11, m12, m21, m22, tX, tY;
};

}  // namespace ns

template <>
struct objc::TypeEncoding<ns::AffineTransformStruct> {
  static std::string text() { return "{_NSAffineTransformStruct=dddddd}"; }
};

namespace ns {

class AffineTransform : public Object {
 public:
  using Object::Object;
  // The identity (autoreleased).
  static AffineTransform identity() { return AffineTransform(sendToClass<"NSAffineTransform", id, "transform">()); }
  void translate(double dx, double dy) const { send<void, "translateXBy:yBy:">(dx, dy); }
  // Applies the transform to the current context's coordinates.
  void concat() const { send<void, "concat">(); }
  AffineTransformStruct transformStruct() const { return send<AffineTransformStruct, "transformStruct">(); }
};

}  // namespace ns
