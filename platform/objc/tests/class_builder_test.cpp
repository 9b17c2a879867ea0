// Classes built at run time answer the methods given to them: the raw sends
// below are what is tested. Code above this layer sends through the typed
// views of objc/ns.

#include "objc/ClassBuilder.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

TEST(objc_class_builder, a_method_the_runtime_refuses_stops_the_build) {
  ClassBuilder builder("SkelbyTestRefused", "NSObject");
  builder.method("twice:", &twice);
  EXPECT_THROW(builder.method("twice:", &twice), std::logic_error);
  EXPECT_THROW(builder.classMethod("describe", &describe).classMethod("describe", &describe), std::logic_error);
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

namespace {
// Doubles what the kept original answers, as a replacement that calls on
// would.
long doubledOriginal(id self, SEL, long value) { return 2 * send<long>(self, "keptTwice:", value); }
}  // namespace

TEST(objc_class_builder, a_replacement_keeps_the_original_under_a_second_name) {
  Class base = ClassBuilder("SkelbyTestKeptBase", "NSObject").method("twice:", &twice).build();
  Class sub = ClassBuilder("SkelbyTestKeptSub", "SkelbyTestKeptBase").build();
  Class sibling = ClassBuilder("SkelbyTestKeptSibling", "SkelbyTestKeptBase").build();
  ASSERT_NE(sibling, Nil);

  // The inherited implementation is kept, and the replacement reaches it.
  EXPECT_TRUE(replaceMethodKeepingOriginal(sub, "twice:", "keptTwice:", &doubledOriginal));
  Ref replaced = Ref::adopt(allocInit("SkelbyTestKeptSub"));
  EXPECT_EQ(send<long>(replaced.get(), "twice:", 5L), 20);
  EXPECT_EQ(send<long>(replaced.get(), "keptTwice:", 5L), 10);

  // The superclass and the other subclass keep their own.
  for (const char* name : {"SkelbyTestKeptBase", "SkelbyTestKeptSibling"}) {
    Ref other = Ref::adopt(allocInit(name));
    EXPECT_EQ(send<long>(other.get(), "twice:", 5L), 10) << name;
    EXPECT_FALSE(respondsTo(other.get(), "keptTwice:")) << name;
  }
  EXPECT_EQ(class_getMethodImplementation(base, sel("twice:")), functionCast<IMP>(&twice));

  // Nothing to keep: the replacement is still installed, no second name.
  Class plain = ClassBuilder("SkelbyTestKeptNothing", "NSObject").build();
  EXPECT_FALSE(replaceMethodKeepingOriginal(plain, "twice:", "keptTwice:", &twice));
  Ref fresh = Ref::adopt(allocInit("SkelbyTestKeptNothing"));
  EXPECT_EQ(send<long>(fresh.get(), "twice:", 4L), 8);
  EXPECT_FALSE(respondsTo(fresh.get(), "keptTwice:"));

  // A function of other types than the declared ones is refused before the
  // class changes.
  Class checked = ClassBuilder("SkelbyTestKeptChecked", "SkelbyTestKeptBase").build();
  EXPECT_THROW(replaceMethodKeepingOriginal(checked, "twice:", "keptTwice:", &describe), std::logic_error);
  EXPECT_EQ(class_getInstanceMethod(checked, sel("keptTwice:")), nullptr);
  Ref unchanged = Ref::adopt(allocInit("SkelbyTestKeptChecked"));
  EXPECT_EQ(send<long>(unchanged.get(), "twice:", 5L), 10);
}
