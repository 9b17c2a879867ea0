#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"

#include <gtest/gtest.h>

using namespace objc;

namespace {

long twice(id, SEL, long value) { return value * 2; }
NSRect widened(id self, SEL, double by) {
  auto* base = static_cast<NSRect*>(ivarPointer(self, "_base"));
  return makeRect(base->origin.x, base->origin.y, base->size.width + by, base->size.height);
}
id describe(id, SEL) { return classObject("NSString"); }

}  // namespace

TEST(objc_class_builder, runtime_class_calls_cpp_methods) {
  Class cls = ClassBuilder("SkelbyTestDoubler", "NSObject")
                  .method("twice:", &twice)
                  .method("widened:", &widened)
                  .pointerIvar("_base")
                  .build();
  ASSERT_NE(cls, Nil);
  Ref object = Ref::adopt(allocInit("SkelbyTestDoubler"));
  EXPECT_EQ(send<long>(object.get(), "twice:", 21L), 42);

  NSRect base = makeRect(1, 2, 3, 4);
  setIvarPointer(object.get(), "_base", &base);
  EXPECT_EQ(send<NSRect>(object.get(), "widened:", 10.0), makeRect(1, 2, 13, 4));

  // A second build of the same name answers the registered class.
  EXPECT_EQ(ClassBuilder("SkelbyTestDoubler", "NSObject").build(), cls);
}

TEST(objc_class_builder, replacing_a_method_answers_the_previous_one) {
  Class cls = ClassBuilder("SkelbyTestReplaced", "NSObject").method("twice:", &twice).build();
  IMP previous = addOrReplaceMethod(cls, "twice:", +[](id, SEL, long v) -> long { return v * 3; });
  EXPECT_EQ(previous, functionCast<IMP>(&twice));
  Ref object = Ref::adopt(allocInit("SkelbyTestReplaced"));
  EXPECT_EQ(send<long>(object.get(), "twice:", 5L), 15);
  EXPECT_EQ(addOrReplaceMethod(cls, "fresh", &describe), nullptr);
  EXPECT_EQ(send(object.get(), "fresh"), classObject("NSString"));
}
