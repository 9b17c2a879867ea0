// Native exceptions of raw sends turned into C++ ones: the raw sends below are
// what is tested. Code above this layer sends through the typed views of
// objc/ns.

#include "objc/ExceptionGuard.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

using namespace objc;

TEST(objc_exception_guard, native_exception_becomes_cpp_exception_with_name_and_reason) {
  AutoreleasePool pool;
  id array = send(classObject("NSArray"), "array");
  try {
    guarded([&] { return send<id, unsigned long>(array, "objectAtIndex:", 3UL); });
    FAIL() << "expected an exception";
  } catch (const ObjcException& e) {
    EXPECT_EQ(e.name(), "NSRangeException");
    EXPECT_FALSE(e.reason().empty());
  }
}

TEST(objc_exception_guard, cpp_exceptions_and_results_pass_unchanged) {
  EXPECT_EQ(guarded([] { return 7; }), 7);
  EXPECT_THROW(guarded([]() -> int { throw std::out_of_range("x"); }), std::out_of_range);
}

TEST(objc_exception_guard, unknown_selector_is_reported_not_fatal) {
  AutoreleasePool pool;
  id object = send(classObject("NSObject"), "new");
  Ref owner = Ref::adopt(object);
  EXPECT_THROW(guarded([&] { send<void>(object, "noSuchSelectorAtAll"); }), ObjcException);
}
