#pragma once
// NSBezierPath: shapes filled and stroked in the current native context.

#include "Object.h"

namespace ns {

class BezierPath : public Object {
 public:
  using Object::Object;
  // A rectangle with rounded corners (autoreleased), in the context's
  // coordinates.
  static BezierPath roundedRect(const base::DoubleRect& rect, double xRadius, double yRadius) {
    return BezierPath(sendToClass<"NSBezierPath", id, "bezierPathWithRoundedRect:xRadius:yRadius:">(
        objc::toNative(rect), xRadius, yRadius));
  }
  // Fills `rect` with the current colour.
  static void fillRect(const base::DoubleRect& rect) {
    sendToClass<"NSBezierPath", void, "fillRect:">(objc::toNative(rect));
  }
  // Strokes a line in the current colour.
  static void strokeLine(const base::DoublePoint& from, const base::DoublePoint& to) {
    sendToClass<"NSBezierPath", void, "strokeLineFromPoint:toPoint:">(objc::toNative(from), objc::toNative(to));
  }
  void fill() const { send<void, "fill">(); }
  void stroke() const { send<void, "stroke">(); }
};

}  // namespace ns
