/*
 * Checks how dotted version text becomes an NSOperatingSystemVersion, how versions are compared,
 * and how the leading integer of a text is read. Parsing takes at most three dot-separated parts
 * and ignores the rest. Each part counts as its leading integer, so a part that is missing, empty
 * or starts with a letter gives 0, and a leading space is skipped.
 */
#include "bridge/NumberText.h"
#include "bridge/OperatingSystemVersion.h"

#include <gtest/gtest.h>

using namespace Foundation;

TEST(bridge_operating_system_version, parses_dotted_text) {
  struct Case {
    const char* text;
    NSOperatingSystemVersion expected;
  } cases[] = {
      {"10.15.7", {10, 15, 7}}, {"11", {11, 0, 0}},      {"10.15", {10, 15, 0}},
      {"10.15.7.2", {10, 15, 7}}, {"", {0, 0, 0}},       {"10..3", {10, 0, 3}},
      {"abc.5", {0, 5, 0}},       {"12.6x.1", {12, 6, 1}}, {" 13.0.1", {13, 0, 1}},
      {"10.15.", {10, 15, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NSMakeOperatingSystemVersionFromString(c.text), c.expected) << '"' << c.text << '"';
  }
}

// The cases show a three-digit part does not count in full: 10.100.0 is below 10.99.0 yet still at
// least 10.0.0.
TEST(bridge_operating_system_version, compares_by_two_digits_a_part) {
  struct Case {
    NSOperatingSystemVersion version;
    std::int64_t major, minor, patch;
    bool atLeast;
  } cases[] = {
      {{10, 15, 7}, 10, 15, 7, true},  {{10, 15, 7}, 10, 14, 0, true},  {{10, 15, 7}, 10, 15, 8, false},
      {{11, 0, 0}, 10, 16, 0, true},   {{10, 100, 0}, 10, 99, 0, false}, {{10, 100, 0}, 10, 0, 0, true},
      {{10, 9, 5}, 10, 10, 0, false},  {{0, 0, 0}, 0, 0, 0, true},       {{14, 2, 1}, 11, 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NSOperatingSystemIsAtLeastVersion(c.version, c.major, c.minor, c.patch), c.atLeast)
        << c.version.majorVersion << '.' << c.version.minorVersion << '.' << c.version.patchVersion
        << " >= " << c.major << '.' << c.minor << '.' << c.patch;
  }
}

// Reads an optional sign and digits, stops at the first other character, gives 0 when no digit
// leads, and clamps an overflowing run to INT64_MAX.
TEST(bridge_number_text, reads_the_leading_integer) {
  EXPECT_EQ(bridge::leadingInteger("42"), 42);
  EXPECT_EQ(bridge::leadingInteger("-7 apples"), -7);
  EXPECT_EQ(bridge::leadingInteger("3.9"), 3);
  EXPECT_EQ(bridge::leadingInteger("x1"), 0);
  EXPECT_EQ(bridge::leadingInteger("99999999999999999999999"), INT64_MAX);
}
