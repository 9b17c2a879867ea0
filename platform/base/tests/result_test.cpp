/*
 * Exercises Result, which holds either a value or an Error, through three small helpers. parsePort
 * fails with its own message, address wraps that failure in an outer Error that keeps it as cause,
 * and check returns Result<void>. The tests show how text() joins the messages down the cause
 * chain with ": ". They also show that a system error number and an ErrorKind stay findable
 * through outer errors, and that reading the value of a failed Result throws BadResultAccess
 * naming the reason.
 */
#include "base/Result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace base;

namespace {

// Only decimal digits are accepted, and the value is checked after each digit. So "99999" fails at
// its fifth digit (9999*10+9 > 65535), and a long run of digits never grows past 655359 before it
// is refused.
Result<int> parsePort(const std::string& text) {
  if (text.empty()) return Error("no port given");
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return Error("\"" + text + "\" is not a number");
    port = port * 10 + (c - '0');
    if (port > 65535) return Error("port " + text + " is above 65535");
  }
  // The int converts to Result<int> by itself, as an Error does on the failing paths.
  return port;
}

// A caller that adds what it was doing and keeps the cause.
Result<std::string> address(const std::string& host, const std::string& port) {
  auto parsed = parsePort(port);
  // Error(message, cause) keeps parsePort's Error whole, so text() later puts this message first
  // and the port's reason after ": ".
  if (!parsed) return Error("cannot reach " + host, parsed.error());
  return host + ":" + std::to_string(*parsed);
}

Result<void> check(bool fine) {
  if (!fine) return Error("not fine");
  // An empty brace list makes a successful Result<void>.
  return {};
}

}  // namespace

TEST(base_result, a_value_or_the_reason) {
  const auto good = parsePort("8080");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.value(), 8080);
  EXPECT_EQ(good.valueOr(1), 8080);

  const auto bad = parsePort("80a");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "\"80a\" is not a number");
  EXPECT_EQ(bad.error().cause(), nullptr);
  EXPECT_EQ(bad.valueOr(1), 1);
  // value() on a failure throws; valueOr is the read that never throws.
  EXPECT_THROW((void)bad.value(), BadResultAccess);
}

TEST(base_result, an_error_keeps_its_cause) {
  const auto reached = address("localhost", "99999");
  ASSERT_FALSE(reached);
  EXPECT_EQ(reached.error().message(), "cannot reach localhost");
  ASSERT_NE(reached.error().cause(), nullptr);
  EXPECT_EQ(reached.error().cause()->message(), "port 99999 is above 65535");
  EXPECT_EQ(reached.error().text(), "cannot reach localhost: port 99999 is above 65535");
  const Error outer("saving failed", reached.error());
  EXPECT_EQ(outer.text(), "saving failed: cannot reach localhost: port 99999 is above 65535");

  EXPECT_EQ(address("localhost", "443").value(), "localhost:443");
}

TEST(base_result, operations_without_a_value) {
  EXPECT_TRUE(check(true).ok());
  const auto failed = check(false);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "not fine");
  EXPECT_THROW(failed.value(), BadResultAccess);
  EXPECT_NO_THROW(check(true).value());
}

TEST(base_result, reading_a_failed_value_names_the_reason) {
  try {
    (void)address("h", "").value();
    FAIL() << "no exception";
  } catch (const BadResultAccess& e) {
    // what() puts "the operation failed: " before the whole chain's text, not just the outer
    // message.
    EXPECT_STREQ(e.what(), "the operation failed: cannot reach h: no port given");
  }
}

TEST(base_result, the_system_error_number_survives_the_callers_words) {
  // explaining keeps the system error as the cause, so errorNumber() finds it, while text() shows
  // only the caller's sentence and cause()->message() keeps the system's wording.
  const Error refused = Error::explaining("The file \u201cx\u201d couldn\u2019t be saved.", Error::ofSystem(13));
  EXPECT_EQ(refused.errorNumber(), 13);
  EXPECT_EQ(refused.text(), "The file \u201cx\u201d couldn\u2019t be saved.") << "its words say all";
  ASSERT_NE(refused.cause(), nullptr);
  EXPECT_EQ(refused.cause()->message(), "Permission denied");
  const Error outer("writing the report failed", refused);
  EXPECT_EQ(outer.errorNumber(), 13);
  EXPECT_EQ(outer.text(), "writing the report failed: The file \u201cx\u201d couldn\u2019t be saved.");
  // A chain with no system error anywhere reports errorNumber 0.
  EXPECT_EQ(Error("writing failed", Error("no number")).errorNumber(), 0);
  const Result<void> failed = Error("saving failed", Error::ofSystem(28));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().errorNumber(), 28);
}

TEST(base_result, a_kind_is_told_through_the_callers_words) {
  static constexpr ErrorKind late{"late"};
  static constexpr ErrorKind other{"other"};
  const Error found("the job is still running", late);
  EXPECT_TRUE(found.is(late));
  EXPECT_FALSE(found.is(other));
  EXPECT_EQ(found.errorNumber(), 0) << "found by the program, not the system";
  // is() looks through causes, so wrapping keeps the kind, while a system error never matches a
  // kind the program made.
  EXPECT_TRUE(Error("installing failed", found).is(late));
  EXPECT_FALSE(Error("installing failed", Error::ofSystem(ETIME)).is(late));
}

TEST(base_result, a_system_error_is_the_cause_in_the_systems_words) {
  const Error missing("\"x\" cannot be read", Error::ofSystem(ENOENT));
  EXPECT_EQ(missing.message(), "\"x\" cannot be read");
  // The system cause supplies the text after ": ", while message() stays the caller's own.
  EXPECT_EQ(missing.text(), "\"x\" cannot be read: No such file or directory");
  EXPECT_EQ(missing.errorNumber(), ENOENT);
}
