// The type encodings the runtime layer derives and checks: the raw sends below
// are what is tested. Code above this layer sends through the typed views of
// objc/ns.

#include "objc/ClassBuilder.h"
#include "objc/Encoding.h"
#include "objc/NativeGeometry.h"
#include "objc/Ref.h"
#include "objc/Strings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace objc;

namespace {

enum class Place : unsigned int { Above, Below };
enum Mask : unsigned long { One = 1 };

// types points at the string methodTypes returns. Comparing it with expected goes through
// std::string equality, so the row checks the text and not pointer identity.
struct Signature {
  const char* types;
  std::string expected;
};

}  // namespace

// Each row derives an encoding from a function-pointer type: the result comes first, then the
// receiver and selector, then the arguments, with no offsets. BOOL gives C while bool gives B,
// NSInteger gives q and NSUInteger gives Q, and only a const char* result carries the r qualifier.
// A Class argument gives #, but the receiver slot stays @ even when the function takes a Class, as
// the last row shows.
TEST(objc_encoding, method_types_follow_the_cpp_signature) {
  const Signature cases[] = {
      {methodTypes<void (*)(id, SEL)>(), "v@:"},
      {methodTypes<id (*)(id, SEL, id, SEL, Class)>(), "@@:@:#"},
      {methodTypes<BOOL (*)(id, SEL, BOOL)>(), "C@:C"},
      {methodTypes<bool (*)(id, SEL)>(), "B@:"},
      {methodTypes<char (*)(id, SEL, signed char)>(), "c@:c"},
      {methodTypes<NSUInteger (*)(id, SEL, NSInteger)>(), "Q@:q"},
      {methodTypes<long long (*)(id, SEL, unsigned long long)>(), "q@:Q"},
      {methodTypes<int (*)(id, SEL, unsigned int, short, unsigned short)>(), "i@:IsS"},
      {methodTypes<double (*)(id, SEL, float)>(), "d@:f"},
      {methodTypes<void (*)(id, SEL, NSRect)>(), "v@:{_NSRect={_NSPoint=dd}{_NSSize=dd}}"},
      {methodTypes<NSRect (*)(id, SEL, NSRect, id)>(),
       "{_NSRect={_NSPoint=dd}{_NSSize=dd}}@:{_NSRect={_NSPoint=dd}{_NSSize=dd}}@"},
      {methodTypes<NSPoint (*)(id, SEL, NSSize)>(), "{_NSPoint=dd}@:{_NSSize=dd}"},
      {methodTypes<id (*)(id, SEL, NSRange)>(), "@@:{_NSRange=QQ}"},
      {methodTypes<NSEdgeInsets (*)(id, SEL)>(), "{NSEdgeInsets=dddd}@:"},
      {methodTypes<void (*)(id, SEL, void*, id*, double*, NSRect*)>(),
       "v@:^v^@^d^{_NSRect={_NSPoint=dd}{_NSSize=dd}}"},
      {methodTypes<const char* (*)(id, SEL, char*)>(), "r*@:*"},
      {methodTypes<void (*)(id, SEL, Place, Mask)>(), "v@:IQ"},
      {methodTypes<id (*)(Class, SEL)>(), "@@:"},
  };
  for (const Signature& c : cases) EXPECT_EQ(c.types, c.expected);
}

// EXPECT_EQ compares declaredTypes with strings that methodTypes produces without offsets. So for
// these rows to pass, declaredTypes must answer the runtime's declaration in that same offset-free
// form.
TEST(objc_encoding, derived_types_match_what_gnustep_declares) {
  struct Declared {
    const char* className;
    const char* selector;
    const char* derived;
  };
  const Declared cases[] = {
      {"NSObject", "hash", methodTypes<NSUInteger (*)(id, SEL)>()},
      {"NSObject", "isEqual:", methodTypes<BOOL (*)(id, SEL, id)>()},
      {"NSArray", "objectAtIndex:", methodTypes<id (*)(id, SEL, NSUInteger)>()},
      {"NSString", "substringWithRange:", methodTypes<id (*)(id, SEL, NSRange)>()},
      {"NSValue", "rectValue", methodTypes<NSRect (*)(id, SEL)>()},
      {"NSNumber", "doubleValue", methodTypes<double (*)(id, SEL)>()},
      {"NSView", "setFrame:", methodTypes<void (*)(id, SEL, NSRect)>()},
      {"NSView", "isFlipped", methodTypes<BOOL (*)(id, SEL)>()},
      {"NSWindow", "setLevel:", methodTypes<void (*)(id, SEL, NSInteger)>()},
      {"NSWindow", "initWithContentRect:styleMask:backing:defer:",
       methodTypes<id (*)(id, SEL, NSRect, NSUInteger, NSUInteger, BOOL)>()},
  };
  for (const Declared& c : cases) {
    EXPECT_EQ(declaredTypes(classNamed(c.className), c.selector), c.derived) << c.className << " " << c.selector;
  }
  // numberWithBool: is a class method, so it is found only with MethodSide::Class. The default
  // side searches instance methods and answers an empty string, as it does for an unknown selector
  // and for Nil.
  EXPECT_EQ(declaredTypes(classNamed("NSNumber"), "numberWithBool:", MethodSide::Class),
            (methodTypes<id (*)(id, SEL, BOOL)>()));
  EXPECT_EQ(declaredTypes(classNamed("NSNumber"), "numberWithBool:"), "") << "no instance method of that name";
  EXPECT_EQ(declaredTypes(classNamed("NSObject"), "noSuchSelector"), "");
  EXPECT_EQ(declaredTypes(Nil, "hash"), "");
}

TEST(objc_encoding, comparing_calls_ignores_offsets_names_and_kinds_of_pointer) {
  struct Case {
    const char* declared;
    const char* installed;
    bool same;
  };
  const Case cases[] = {
      {"v48@0:8{_NSRect={_NSPoint=dd}{_NSSize=dd}}16", "v@:{_NSRect={_NSPoint=dd}{_NSSize=dd}}", true},
      {"v@:{CGRect={CGPoint=dd}{CGSize=dd}}", "v@:{_NSRect={_NSPoint=dd}{_NSSize=dd}}", true},
      {"v@:{NSRect=ffff}", "v@:{_NSRect={_NSPoint=dd}{_NSSize=dd}}", false},
      {"v24@0:8^{?=^vii^?}16", "v@:@", true},
      {"v24@0:8^v16", "v@:d", false},
      {"v24@0:8@?16", "v@:@", true},
      {"r*16@0:8", "*@:", true},
      {"@28@0:8r^@16Q24", "@@:^v@", false},
      {"@28@0:8r^@16Q24", "@@:^vQ", true},
      {"C16@0:8", "c@:", false},
      {"Q16@0:8", "q@:", false},
      {"v20@0:8I16", "v@:Q", false},
      {"#16@0:8", "@@:", true},
  };
  // Both strings are streamed, so a failing row names itself.
  for (const Case& c : cases) EXPECT_EQ(sameCall(c.declared, c.installed), c.same) << c.declared << " / " << c.installed;
}

namespace {

// The installed functions get nothing but self and _cmd, so the argument comes back to the test
// through this file-level variable. Each check resets it before invoking.
NSRect received;
void takeRect(id, SEL, NSRect rect) { received = rect; }
NSRect giveRect(id, SEL) { return makeRect(-1.5, 2.25, 300, 40.125); }
// Its body is the same as takeRect. It differs only in being installed under a hand-written
// encoding that names four floats.
void takeRectAsFloats(id, SEL, NSRect rect) { received = rect; }

// Calls `selector` on `target` with one rectangle through NSInvocation, which
// lays the argument out by the method's declared types.
void invokeWithRect(id target, const char* selector, NSRect rect) {
  // methodSignatureForSelector: builds the signature from the types the method was installed with,
  // so the invocation lays out the argument by those types. ASSERT_NE returns early from this void
  // helper when no signature is found.
  id signature = send<id, SEL>(target, "methodSignatureForSelector:", sel(selector));
  ASSERT_NE(signature, nil);
  id invocation = send<id, id>(classObject("NSInvocation"), "invocationWithMethodSignature:", signature);
  send<void, SEL>(invocation, "setSelector:", sel(selector));
  send<void, id>(invocation, "setTarget:", target);
  // Index 2 is the first real argument, because indices 0 and 1 hold the target and the selector.
  // NSInvocation reads as many bytes from &rect as the signature's argument type says, not
  // sizeof(NSRect).
  send<void, void*, NSInteger>(invocation, "setArgument:atIndex:", &rect, 2L);
  send<void>(invocation, "invoke");
}

}  // namespace

TEST(objc_encoding, gnustep_calls_an_installed_method_with_the_exact_structure) {
  AutoreleasePool pool;
  Class cls = ClassBuilder("SkelbyEncodingProbe", "NSObject")
                  .method("takeRect:", &takeRect)
                  .method("giveRect", &giveRect)
                  .build();
  Ref probe = Ref::adopt(allocInit("SkelbyEncodingProbe"));

  // The fractional and negative members make a swapped or truncated member show up in the
  // comparison below.
  const NSRect sent = makeRect(10.5, -20, 640.25, 480);
  received = {};
  invokeWithRect(probe.get(), "takeRect:", sent);
  EXPECT_EQ(received, sent) << "an invocation built from the derived types";

  // Key-value coding boxes a result by its declared type.
  id boxed = send<id, id>(probe.get(), "valueForKey:", nsString("giveRect"));
  // valueForKey: calls giveRect and boxes its result by the declared encoding. Getting the same
  // four numbers back through rectValue shows that the derived types named NSRect correctly.
  EXPECT_EQ(send<NSRect>(boxed, "rectValue"), makeRect(-1.5, 2.25, 300, 40.125));

  // The same call through a hand-typed encoding that names four floats gets
  // another rectangle: the types are what GNUstep goes by.
  class_addMethod(cls, sel("takeRectAsFloats:"), functionCast<IMP>(&takeRectAsFloats), "v@:{NSRect=ffff}");
  received = {};
  invokeWithRect(probe.get(), "takeRectAsFloats:", sent);
  // Only inequality is asserted, since what the function reads from a wrongly laid-out argument is
  // not fixed.
  EXPECT_NE(received, sent);
}

namespace {
void setFrameFromDouble(id, SEL, double) {}
void setFrameFromRect(id, SEL, NSRect) {}
BOOL isFlippedAnswer(id, SEL) { return YES; }
// bool derives B while NSView declares isFlipped with BOOL, which encodes as C, so installing this
// function is refused.
bool isFlippedAsBool(id, SEL) { return true; }
}  // namespace

// method() itself throws when the C++ signature disagrees with the superclass's declaration,
// before build() is reached.
TEST(objc_encoding, installing_against_the_declared_types_is_checked) {
  // A subclass overriding a method with the wrong C++ signature is refused.
  EXPECT_THROW(ClassBuilder("SkelbyWronglyTypedView", "NSView").method("setFrame:", &setFrameFromDouble),
               std::logic_error);
  try {
    ClassBuilder("SkelbyWronglyTypedView2", "NSView").method("isFlipped", &isFlippedAsBool);
    FAIL() << "a bool answer to a BOOL method was installed";
  } catch (const std::logic_error& e) {
    // The message names the class and selector in -[Class selector] form and the declared
    // encoding, so a failure shows which declaration was violated.
    EXPECT_NE(std::string(e.what()).find("-[NSView isFlipped] is declared as C"), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(ClassBuilder("SkelbyRightlyTypedView", "NSView")
                      .method("setFrame:", &setFrameFromRect)
                      .method("isFlipped", &isFlippedAnswer)
                      .build());
  // Replacing on an existing class is checked the same way.
  Class view = ClassBuilder("SkelbyReplacedView", "NSView").build();
  // addOrReplaceMethod checks against the inherited declaration too. After the throw, the subclass
  // still resolves setFrame: to NSView's implementation, showing nothing was installed.
  EXPECT_THROW(addOrReplaceMethod(view, "setFrame:", &setFrameFromDouble), std::logic_error);
  EXPECT_EQ(class_getMethodImplementation(view, sel("setFrame:")),
            class_getMethodImplementation(classNamed("NSView"), sel("setFrame:")))
      << "a refused replacement leaves the method as it was";
}

// verifyMessage compares the C++ result and argument types with the receiver's declared types only
// while verification is on. The previous setting is saved in before and restored at the end, so
// later tests see it unchanged.
TEST(objc_encoding, typed_messages_are_verified_when_asked) {
  AutoreleasePool pool;
  id text = nsString("abc");
  const bool before = verifyingMessageTypes();
  setVerifyMessageTypes(true);
  EXPECT_NO_THROW((verifyMessage<NSUInteger>(text, sel("length"))));
  // Both sends disagree with the declaration: length does not answer int, and characterAtIndex: is
  // not declared as taking int and answering id.
  EXPECT_THROW((verifyMessage<int>(text, sel("length"))), std::logic_error);
  EXPECT_THROW((verifyMessage<id, int>(text, sel("characterAtIndex:"))), std::logic_error);
  EXPECT_NO_THROW((verifyMessage<id>(text, sel("noSuchSelector")))) << "nothing declared, nothing to check";
  setVerifyMessageTypes(false);
  // With verification switched off, even the mismatched int send passes.
  EXPECT_NO_THROW((verifyMessage<int>(text, sel("length"))));
  setVerifyMessageTypes(before);
}
