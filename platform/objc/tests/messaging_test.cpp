// The runtime layer's message sending itself: the raw sends below are what is
// tested. Code above this layer sends through the typed views of objc/ns.

#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

using namespace objc;

// Checks a structure going as an argument (valueWithRect:, valueWithSize:) and coming back as a
// result (rectValue, sizeValue) for two structure sizes.
TEST(objc_messaging, structure_results_and_arguments_travel_by_value) {
  AutoreleasePool pool;
  id value = send<id, NSRect>(classObject("NSValue"), "valueWithRect:", makeRect(1.5, 2, 300, 40.25));
  EXPECT_EQ(send<NSRect>(value, "rectValue"), makeRect(1.5, 2, 300, 40.25));
  id size = send<id, NSSize>(classObject("NSValue"), "valueWithSize:", NSSize{7, 9});
  EXPECT_EQ(send<NSSize>(size, "sizeValue"), (NSSize{7, 9}));
}

TEST(objc_messaging, nil_receiver_answers_zeros) {
  // A send to nil answers the zero value of its result type, a zero-filled structure included.
  EXPECT_EQ(send<NSRect>(nil, "frame"), NSRect{});
  EXPECT_EQ(send<long>(nil, "count"), 0);
  EXPECT_EQ(send<double>(nil, "doubleValue"), 0.0);
  EXPECT_EQ(send(nil, "description"), nil);
}

TEST(objc_messaging, strings_round_trip_utf8_including_nul_free_slices) {
  AutoreleasePool pool;
  const std::string text = "Größe ≥ 35 mm";
  EXPECT_EQ(toString(nsString(text)), text);
  // substr(1, 3) of "abcdef" is "bcd", a view with no NUL after it. nsString must therefore go by
  // the view's length and not read on to a terminator.
  EXPECT_EQ(toString(nsString(std::string_view{"abcdef"}.substr(1, 3))), "bcd");
  EXPECT_EQ(toString(nil), "");
  EXPECT_EQ(send<unsigned long>(nsString("ab"), "length"), 2UL);
}

TEST(objc_messaging, class_lookup_misses_answer_nil) {
  EXPECT_NE(classNamed("NSObject"), Nil);
  EXPECT_EQ(classNamed("NoSuchClassAnywhere"), Nil);
  EXPECT_TRUE(respondsTo(classObject("NSString"), "stringWithUTF8String:"));
  EXPECT_FALSE(respondsTo(classObject("NSString"), "noSuchSelector:"));
}

// Ref::adopt takes over the +1 from allocInit without retaining, giving a count of 1. The copy
// adds one, making 2, and the move leaves copy empty with the count still 2. Assigning moved to
// owner swaps one retain of the same object for another, so it also stays 2. The extra retain
// keeps the object alive after both Refs release, so its count of 1 can be read; the final release
// balances it.
TEST(objc_ref, owns_exactly_one_retain) {
  AutoreleasePool pool;
  id object = allocInit("NSObject");
  {
    Ref owner = Ref::adopt(object);
    EXPECT_EQ(send<unsigned long>(object, "retainCount"), 1UL);
    Ref copy = owner;
    EXPECT_EQ(send<unsigned long>(object, "retainCount"), 2UL);
    Ref moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(send<unsigned long>(object, "retainCount"), 2UL);
    owner = moved;  // self-assignment through a second owner keeps the object alive
    EXPECT_EQ(send<unsigned long>(object, "retainCount"), 2UL);
    send<void>(object, "retain");  // keep it for the check below
  }
  EXPECT_EQ(send<unsigned long>(object, "retainCount"), 1UL);
  send<void>(object, "release");
}

// autorelease answers the object and empties the owner without releasing. The count stays 2 (the
// allocInit retain plus the extra one) until the pool drains, then drops to 1. An empty Ref
// answers nil.
TEST(objc_ref, autorelease_hands_its_retain_to_the_pool) {
  id object = allocInit("NSObject");
  send<void>(object, "retain");  // kept for the checks below
  {
    AutoreleasePool pool;
    Ref owner = Ref::adopt(object);
    EXPECT_EQ(owner.autorelease(), object);
    EXPECT_FALSE(owner) << "the owner lets go";
    EXPECT_EQ(send<unsigned long>(object, "retainCount"), 2UL) << "alive until the pool drains";
  }
  EXPECT_EQ(send<unsigned long>(object, "retainCount"), 1UL);
  send<void>(object, "release");
  EXPECT_EQ(Ref().autorelease(), nil);
}
