/*
 * Tests the two readers of a stored setting, storedNumber and storedWholeNumber, each taking a key
 * and a stored Value and giving back an optional value and an optional log line. Any numeric kind,
 * and a text that parses as a decimal number, reads as a number. Every other kind is absent with a
 * line naming the key and the kind, while nothing stored is absent with no line. A whole number
 * must also carry no fraction and lie inside a range, by default the full signed 64-bit span, and
 * a refusal quotes the stored form with the reason.
 */
#include "StoredValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using bridge::Value;
using shell::storedNumber;
using shell::storedWholeNumber;

// The text cases show that surrounding spaces, a leading plus and exponent form are accepted: "
// -1.5e2 " reads as -1.5 × 100 = -150. Exact equality on doubles holds because every expected
// value is exactly representable.
TEST(stored_values, a_number_of_any_numeric_kind_is_read_as_it_is) {
  const struct {
    const char* what;
    Value stored;
    double expected;
  } cases[] = {
      {"real", 35.5, 35.5},        {"integer", std::int32_t{12}, 12}, {"long", std::int64_t{-4}, -4},
      {"unsigned", std::uint32_t{7}, 7}, {"float", 2.5f, 2.5},          {"zero", 0.0, 0},
      // What the defaults tool stores for a number typed on its command line.
      {"a whole text", "35", 35}, {"a signed text", " -1.5e2 ", -150}, {"a text with a plus", "+7", 7},
  };
  for (const auto& c : cases) {
    const shell::StoredNumber number = storedNumber("fakeNotch.widthInMM", c.stored);
    // ASSERT ends the test before the next line would dereference an absent value.
    ASSERT_TRUE(number.value) << c.what;
    EXPECT_EQ(*number.value, c.expected) << c.what;
    // A value that reads cleanly produces no log line.
    EXPECT_FALSE(number.log) << c.what;
  }
}

// The settings store reads true as 1 and "35 mm" as 35 where a number is
// asked for: here those are absent, and the log line names the key and the
// kind.
TEST(stored_values, a_value_of_another_kind_is_absent_with_a_line_naming_the_key) {
  // The texts fail as numbers for different reasons: a unit after the number, an empty text,
  // words, a value past a double's range, hexadecimal, two signs and the word nan.
  const struct {
    Value stored;
    const char* kind;
  } cases[] = {
      {true, "a Boolean"},
      {false, "a Boolean"},
      {"35 mm", "a text"},
      {"", "a text"},
      {"thirty", "a text"},
      {"1e999", "a text"},
      {"0x10", "a text"},
      {"+-1", "a text"},
      {"nan", "a text"},
      {bridge::DateValue{1.7e9}, "a date"},
      {bridge::Dictionary{{"width", 600.0}}, "a dictionary"},
      {bridge::Array{Value(1.0)}, "a list"},
      {bridge::Bytes{1, 2}, "data"},
  };
  for (const auto& c : cases) {
    const shell::StoredNumber number = storedNumber("fakeNotch.widthInMM", c.stored);
    EXPECT_FALSE(number.value) << c.kind;
    ASSERT_TRUE(number.log) << c.kind;
    EXPECT_EQ(*number.log, std::string("The setting \"fakeNotch.widthInMM\" holds ") + c.kind +
                               ", not a number; it is ignored");
    // The whole-number reader refuses the same kinds; only the presence of its line is checked
    // here, not its wording.
    const shell::StoredWholeNumber whole = storedWholeNumber("fakeNotch.screenIndex", c.stored);
    EXPECT_FALSE(whole.value) << c.kind;
    EXPECT_TRUE(whole.log) << c.kind;
  }
}

// A default-constructed Value stands for a key with nothing stored.
TEST(stored_values, nothing_stored_is_absent_without_a_line) {
  EXPECT_FALSE(storedNumber("fakeNotch.widthInMM", Value()).value);
  EXPECT_FALSE(storedNumber("fakeNotch.widthInMM", Value()).log);
  EXPECT_FALSE(storedWholeNumber("fakeNotch.screenIndex", Value()).log);
}

TEST(stored_values, a_whole_number_is_a_number_without_a_fraction_within_range) {
  EXPECT_EQ(storedWholeNumber("fakeNotch.screenIndex", std::int64_t{2}).value, 2);
  EXPECT_EQ(storedWholeNumber("fakeNotch.screenIndex", 1.0).value, 1);
  EXPECT_EQ(storedWholeNumber("fakeNotch.screenIndex", -3.0).value, -3);
  // Infinity and NaN count with the fractions, so their line says "not a whole number" rather than
  // "outside".
  for (const double bad : {1.5, std::nan(""), std::numeric_limits<double>::infinity()}) {
    const shell::StoredWholeNumber whole = storedWholeNumber("fakeNotch.screenIndex", bad);
    EXPECT_FALSE(whole.value) << bad;
    ASSERT_TRUE(whole.log) << bad;
    EXPECT_NE(whole.log->find("not a whole number"), std::string::npos) << *whole.log;
  }
  // These have no fraction yet lie past the default range, so the line reports the range instead.
  for (const double bad : {1e300, -1e300}) {
    const shell::StoredWholeNumber whole = storedWholeNumber("fakeNotch.screenIndex", bad);
    EXPECT_FALSE(whole.value) << bad;
    ASSERT_TRUE(whole.log) << bad;
    EXPECT_NE(whole.log->find(", outside "), std::string::npos) << *whole.log;
  }
}

// A refused whole number is said as it is stored, with why: 2^63 - 1 was
// said as "9223372036854775808, not a whole number", which it is.
TEST(stored_values, a_refused_whole_number_is_said_as_stored_with_why) {
  // Both bounds are inclusive: 1000000000 is accepted below and 1000000001 refused.
  const shell::WholeNumberRange launchCounts{0, 1'000'000'000};
  const struct {
    const char* what;
    Value stored;
    shell::WholeNumberRange range;
    const char* said;
  } cases[] = {
      {"the largest 64-bit integer", std::int64_t{9223372036854775807}, launchCounts,
       "9223372036854775807, outside 0 to 1000000000"},
      {"the same, typed on the defaults tool's command line", " 9223372036854775807 ", launchCounts,
       "9223372036854775807, outside 0 to 1000000000"},
      {"a text past any 64-bit integer", "+92233720368547758070", launchCounts,
       "+92233720368547758070, outside 0 to 1000000000"},
      {"an unsigned integer past a long", std::uint64_t{18446744073709551615u}, {},
       "18446744073709551615, outside -9223372036854775808 to 9223372036854775807"},
      {"a negative count", std::int32_t{-1}, launchCounts, "-1, outside 0 to 1000000000"},
      {"just past the largest count", std::int64_t{1'000'000'001}, launchCounts, "1000000001, outside 0 to 1000000000"},
      {"a real", 1e9 + 0.5, launchCounts, "1000000000.5, not a whole number"},
      {"a text of a real", "1.5", launchCounts, "1.5, not a whole number"},
      {"a text in exponent form", "1e10", launchCounts, "1e10, outside 0 to 1000000000"},
      {"2^63 as a real", 9223372036854775808.0, {}, "9223372036854775808, outside -9223372036854775808 to 9223372036854775807"},
      {"not a number", std::nan(""), launchCounts, "nan, not a whole number"},
  };
  for (const auto& c : cases) {
    // The range is the optional third argument; cases given {} get the default full 64-bit span,
    // which the expected text spells out.
    const shell::StoredWholeNumber whole = storedWholeNumber("maillingList.launchCount", c.stored, c.range);
    EXPECT_FALSE(whole.value) << c.what;
    ASSERT_TRUE(whole.log) << c.what;
    EXPECT_EQ(*whole.log, std::string("The setting \"maillingList.launchCount\" holds ") + c.said + "; it is ignored")
        << c.what;
  }
  // Within the range, to the last digit.
  EXPECT_EQ(storedWholeNumber("maillingList.launchCount", std::int64_t{1'000'000'000}, launchCounts).value, 1'000'000'000);
  EXPECT_EQ(storedWholeNumber("maillingList.launchCount", "0", launchCounts).value, 0);
  // The default range reaches both ends of the signed 64-bit span, whether stored as an integer or
  // as text.
  EXPECT_EQ(storedWholeNumber("fakeNotch.screenIndex", std::int64_t{9223372036854775807}).value,
            9223372036854775807L);
  EXPECT_EQ(storedWholeNumber("fakeNotch.screenIndex", "-9223372036854775808").value,
            std::numeric_limits<long>::min());
}
