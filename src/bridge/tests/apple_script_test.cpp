/*
 * Runs the NSAppleScript and NSAppleEventDescriptor wrappers against the platform's classes. The
 * tests cover ASCII source text, the error dictionary when scripting cannot run, and the refusal
 * to run off the main thread. They also cover reading descriptor lists and the type encodings of
 * methods added by macos::installMissingScripting.
 */
#include "bridge/NSAppleScript.h"

#include "macos/MissingScripting.h"
#include "objc/Encoding.h"
#include "objc/ExceptionGuard.h"
#include "objc/Strings.h"
#include "objc/ns/AppleScript.h"
#include "objc/ns/Collections.h"
#include "objc/ns/Number.h"

#include <gtest/gtest.h>

#include <thread>

using bridge::NSAppleEventDescriptor;
using bridge::NSAppleScript;

TEST(bridge_apple_script, keeps_its_source_in_ascii) {
  objc::AutoreleasePool pool;
  // Each two-byte non-ASCII character in the source is stored as a single question mark.
  NSAppleScript script("display dialog \"Gr\xC3\xBC\xC3\x9F" "e\"");
  ASSERT_NE(script.handle(), 0u);
  EXPECT_EQ(script.source(), "display dialog \"Gr??e\"");
}

TEST(bridge_apple_script, a_script_that_cannot_run_fails_with_error_information) {
  objc::AutoreleasePool pool;
  auto script = NSAppleScript::shellScript("echo \"hi\"");
  // The shell script's quotes arrive in the stored source escaped once.
  EXPECT_EQ(script->source(), "do shell script \"echo \\\"hi\\\"\"");
  objc::Handle errorInfo = 0;
  EXPECT_EQ(script->execute(errorInfo), nullptr);
  ASSERT_NE(errorInfo, 0u);
  const ns::Dictionary info(objc::objectOf(errorInfo));
  // execute returns null and fills errorInfo with a dictionary whose number is
  // kScriptingUnavailableErrorNumber and whose message is not empty.
  EXPECT_EQ(ns::Number(info.objectForKey(macos::kNSAppleScriptErrorNumber)).integerValue(),
            macos::kScriptingUnavailableErrorNumber);
  EXPECT_FALSE(ns::String(info.objectForKey(macos::kNSAppleScriptErrorMessage)).text().empty());
}

TEST(bridge_apple_script, execute_off_the_main_thread_raises_before_running) {
  objc::AutoreleasePool pool;
  NSAppleScript script("beep");
  objc::Handle errorInfo = 0;
  script.execute(errorInfo);  // a first call on the main thread
  std::string message;
  // The worker's call must throw before running, so its error handle stays 0 and the exception's
  // name carries the message.
  std::thread worker([&] {
    objc::AutoreleasePool workerPool;
    objc::Handle workerError = 0;
    try {
      script.execute(workerError);
    } catch (const objc::ObjcException& failure) {
      message = failure.name();
    }
    EXPECT_EQ(workerError, 0u);
  });
  worker.join();
  EXPECT_EQ(message, "NSAppleScript can not be called from a thread in macOS 10.15");
}

TEST(bridge_apple_event_descriptor, reads_values_and_list_items) {
  objc::AutoreleasePool pool;
  macos::installMissingScripting();
  // The descriptor class is the one platform/macos registers by name.
  const ns::AppleEventDescriptor list = ns::AppleEventDescriptor::listDescriptor();
  // Inserting at index 0 appends: the items read back at 1, 2 and 3 in insertion order, since
  // descriptor indices start at 1.
  list.insertDescriptor(ns::AppleEventDescriptor::withString("Trash"), 0);
  list.insertDescriptor(ns::AppleEventDescriptor::withInt32(42), 0);
  list.insertDescriptor(ns::AppleEventDescriptor::withBoolean(true), 0);

  NSAppleEventDescriptor descriptor(objc::handleOf(list.get()));
  EXPECT_EQ(descriptor.descriptorType(), "list");
  EXPECT_EQ(descriptor.numberOfItems(), 3);
  EXPECT_EQ(descriptor.descriptorAtIndex(1)->stringValue(), "Trash");
  // A string item reports the utxt type, and the item holding 42 also reads as the string 42.
  EXPECT_EQ(descriptor.descriptorAtIndex(1)->descriptorType(), "utxt");
  EXPECT_EQ(descriptor.descriptorAtIndex(2)->int32Value(), 42);
  EXPECT_EQ(descriptor.descriptorAtIndex(2)->stringValue(), "42");
  EXPECT_TRUE(descriptor.descriptorAtIndex(3)->booleanValue());

  // An index past the last item gives a wrapper with handle 0, not null, whose readers return an
  // empty string, false and 0.
  auto beyond = descriptor.descriptorAtIndex(4);
  ASSERT_NE(beyond, nullptr);
  EXPECT_EQ(beyond->Handle(), 0u);
  EXPECT_EQ(beyond->stringValue(), "");
  EXPECT_FALSE(beyond->booleanValue());
  EXPECT_EQ(beyond->int32Value(), 0);
  EXPECT_EQ(beyond->numberOfItems(), 0);
}

namespace {

// The type of a method's result, the first of its types; '?' when there is no such method.
char resultType(const char* className, const char* selector, bool classMethod = false) {
  const std::string types = objc::declaredTypes(objc::classNamed(className), selector,
                                                classMethod ? objc::MethodSide::Class : objc::MethodSide::Instance);
  return types.empty() ? '?' : types[0];
}

// The type of a method's first argument: after a one-letter result, the
// receiver and the selector.
char argumentType(const char* className, const char* selector, bool classMethod = false) {
  const std::string types = objc::declaredTypes(objc::classNamed(className), selector,
                                                classMethod ? objc::MethodSide::Class : objc::MethodSide::Instance);
  // For an encoding such as v@:q, index 3 is q; a string of three characters or fewer gives '?'.
  return types.size() > 3 ? types[3] : '?';
}

}  // namespace

TEST(bridge_apple_event_descriptor, added_methods_carry_the_native_types) {
  macos::installMissingScripting();
  // Each added method is declared with the types GNUstep gives the same C types.
  EXPECT_EQ(resultType("NSAppleEventDescriptor", "booleanValue"), resultType("NSNumber", "boolValue"));
  EXPECT_EQ(resultType("NSAppleEventDescriptor", "int32Value"), resultType("NSNumber", "intValue"));
  EXPECT_EQ(resultType("NSAppleEventDescriptor", "numberOfItems"), resultType("NSNumber", "integerValue"));
  EXPECT_EQ(resultType("NSAppleEventDescriptor", "descriptorType"), resultType("NSNumber", "unsignedIntValue"));
  EXPECT_EQ(argumentType("NSAppleEventDescriptor", "descriptorAtIndex:"), argumentType("NSNumber", "numberWithInteger:", true));
  EXPECT_EQ(argumentType("NSAppleEventDescriptor", "descriptorWithBoolean:", true), argumentType("NSNumber", "numberWithBool:", true));
  // executeAndReturnError: takes a pointer ('^') to the error dictionary and returns an object
  // ('@').
  EXPECT_EQ(argumentType("NSAppleScript", "executeAndReturnError:"), '^');
  EXPECT_EQ(resultType("NSAppleScript", "executeAndReturnError:"), '@');
}
