/*
 * Registers a CAMediaTimingFunction class whose instances keep a heap TimingCurve in one pointer
 * ivar. The class methods allocate an instance, attach the curve and autorelease it, while
 * initWithControlPoints:::: fills an instance that is already allocated.
 * getControlPointAtIndex:values: reports the curve as four points with fixed ends, and dealloc
 * deletes the curve. curveOf reads the curve back for the program's own code, with the default
 * curve as a fallback.
 */
#include "NativeTimingFunction.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

namespace macos {

namespace {

constexpr const char* kClassName = "CAMediaTimingFunction";
constexpr const char* kCurveIvar = "curve";

// Null for an instance whose curve was never set.
TimingCurve* curvePointer(id self) { return static_cast<TimingCurve*>(objc::ivarPointer(self, kCurveIvar)); }

id makeFunction(Class cls, const TimingCurve& curve) {
  objc::Ref object = objc::Ref::adopt(objc::allocInit(cls));
  objc::setIvarPointer(object.get(), kCurveIvar, new TimingCurve(curve));
  return object.autorelease();
}

id functionWithName(id self, SEL, id name) {
  auto curve = namedTimingCurve(objc::toString(name));
  // An unknown name gives nil rather than an object.
  return curve ? makeFunction(reinterpret_cast<Class>(self), *curve) : nil;
}

// Here self is the class object, since this is a class method.
id functionWithControlPoints(id self, SEL, float x1, float y1, float x2, float y2) {
  return makeFunction(reinterpret_cast<Class>(self), TimingCurve{x1, y1, x2, y2});
}

id initWithControlPoints(id self, SEL, float x1, float y1, float x2, float y2) {
  // Runs NSObject's init first, and attaches the curve only when init answers an object.
  self = objc::sendSuper<id>(self, objc::classNamed("NSObject"), objc::sel("init"));
  if (self != nil) objc::setIvarPointer(self, kCurveIvar, new TimingCurve{x1, y1, x2, y2});
  return self;
}

// values: two floats, the point's x and y; index 0 is (0,0), 3 is (1,1).
void getControlPoint(id self, SEL, unsigned long index, float* values) {
  const TimingCurve* c = curvePointer(self);
  if (c == nullptr || values == nullptr) return;
  // The ends are fixed. For control points (0.25,0.1) and (0.25,1), index 1 answers (0.25,0.1) and
  // index 3 answers (1,1).
  const double points[4][2] = {{0, 0}, {c->x1, c->y1}, {c->x2, c->y2}, {1, 1}};
  // For an index above 3, values is left as it was.
  if (index > 3) return;
  values[0] = static_cast<float>(points[index][0]);
  values[1] = static_cast<float>(points[index][1]);
}

void timingDealloc(id self, SEL) {
  delete curvePointer(self);
  objc::setIvarPointer(self, kCurveIvar, nullptr);
  objc::sendSuper<void>(self, objc::classNamed("NSObject"), objc::sel("dealloc"));
}

}  // namespace

void installTimingFunctionClass() {
  // A static local, so the class is built on the first call only and later calls register nothing.
  static const Class cls = objc::ClassBuilder(kClassName, "NSObject")
                               .pointerIvar(kCurveIvar)
                               .classMethod("functionWithName:", &functionWithName)
                               .classMethod("functionWithControlPoints::::", &functionWithControlPoints)
                               .method("initWithControlPoints::::", &initWithControlPoints)
                               .method("getControlPointAtIndex:values:", &getControlPoint)
                               .method("dealloc", &timingDealloc)
                               .build();
  (void)cls;
}

TimingCurve curveOf(id timingFunction) {
  // isKindOf accepts subclasses as well. Any other object, or an instance with no curve, gives the
  // default curve.
  if (timingFunction == nil || !objc::isKindOf(timingFunction, kClassName)) return TimingCurve{};
  const TimingCurve* curve = curvePointer(timingFunction);
  return curve != nullptr ? *curve : TimingCurve{};
}

}  // namespace macos
