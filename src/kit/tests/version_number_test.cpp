/*
 * Tests packing major, minor and patch into one comparable number, the two launch flags decided
 * from that number, and parsing release texts into the three parts.
 */
#include "kit/VersionNumber.h"

#include <gtest/gtest.h>

namespace {

TEST(version_number, makes_six_digit_numbers) {
  const struct {
    std::int64_t major, minor, patch, number;
  } cases[] = {
      {10, 15, 7, 101507}, {10, 16, 0, 101600}, {11, 2, 3, 110203},
      {12, 0, 1, 120001},  {10, 100, 0, 100000}, {6, 1, 0, 60100},
  };
  // Expected values follow major*10000 + minor*100 + patch, e.g. 10, 15, 7 gives 101507; a minor
  // of 100 gives 100000 rather than carrying into the major.
  for (const auto& c : cases) EXPECT_EQ(Pelkit::versionNumber(c.major, c.minor, c.patch), c.number);
}

TEST(version_number, decides_the_launch_flags) {
  const struct {
    std::int64_t major, minor, patch;
    bool mojave, bigSur;
  } cases[] = {
      {10, 13, 6, false, false}, {10, 14, 0, true, false}, {10, 15, 7, true, false},
      {10, 16, 0, true, true},   {11, 0, 0, true, true},   {12, 3, 1, true, true},
  };
  // The first flag turns on at 10.14.0 and the second at 10.16.0, both judged from the packed
  // number.
  for (const auto& c : cases) {
    const auto number = Pelkit::versionNumber(c.major, c.minor, c.patch);
    EXPECT_EQ(Pelkit::isAtLeastMojave(number), c.mojave) << number;
    EXPECT_EQ(Pelkit::isAtLeastBigSur(number), c.bigSur) << number;
  }
  EXPECT_TRUE(Pelkit::versionNumber(10, 15, 0) >= Pelkit::versionNumber(10, 15, 0));
  EXPECT_FALSE(Pelkit::versionNumber(10, 14, 6) >= Pelkit::versionNumber(10, 15, 0));
}

TEST(version_number, reads_release_texts) {
  const struct {
    const char* text;
    std::int64_t major, minor, patch;
  } cases[] = {
      {"6.1.0-18-amd64", 6, 1, 0}, {"6.18.44-fc-v1607", 6, 18, 44}, {"5.15", 5, 15, 0},
      {"12", 12, 0, 0},            {"", 0, 0, 0},                    {"x1.2", 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Parsing stops at the first character outside the dotted numbers, missing parts read as 0,
    // and a leading non-digit such as x1.2 gives all zeros.
    const auto v = Pelkit::parseReleaseText(c.text);
    EXPECT_EQ(v.majorVersion, c.major) << c.text;
    EXPECT_EQ(v.minorVersion, c.minor) << c.text;
    EXPECT_EQ(v.patchVersion, c.patch) << c.text;
  }
}

}  // namespace
