// Numbers written with the class library's patterns and read back from text.
#include "base/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

TEST(number_format, follows_its_pattern) {
  const struct {
    double value;
    const char* pattern;
    const char* text;
  } cases[] = {
      // The windows' patterns: lengths, diagonals, sizes in points, DPI.
      {35, "0.0##", "35.0"},        {1.3779527559055118, "0.0##", "1.378"}, {346.7, "0.0##", "346.7"},
      {13.649606, "0.0##", "13.65"}, {597.7, "0.##", "597.7"},             {12, "0.##", "12"},
      {26.9987, "0.0", "27.0"},     {685.8, "0.0", "685.8"},              {108.4, "0", "108"},
      {1280, "###,###,###", "1,280"}, {2560, "###,###,###", "2,560"},     {720, "###,###,###", "720"},
      {1.3779527559055118, "0.00", "1.38"}, {0.1968503937007874, "0.00", "0.20"},
      // Digits always shown and shown when they count.
      {5, "00", "05"},        {5, "##00", "05"},    {123, "00", "123"},        {0, "###", "0"},
      {1.005, "#0.00", "1.00"}, {1.5, "00.0", "01.5"}, {1234567, "###,###,###,###", "1,234,567"},
      {999, "###,###", "999"}, {2.345, "00.00", "02.35"}, {-3, "#0", "-3"},      {0.4, "##", "0"},
      {0.25, "#.##", ".25"},
      // Halves round away from zero, not to the even digit.
      {2.5, "#0", "3"},       {0.125, "#0.00", "0.13"}, {0.5, "00.0", "00.5"},  {-2.5, "#0", "-3"},
      // A negative number rounded to zero carries no sign.
      {-0.004, "#0.00", "0.00"},
      // Huge and non-finite numbers.
      {std::numeric_limits<double>::infinity(), "0.0", "inf"},
      {-std::numeric_limits<double>::infinity(), "0", "-inf"},
      {std::nan(""), "0.0##", "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(base::formatNumber(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
  // The whole part is never cut, however long.
  const std::string huge = base::formatNumber(1e300, "0.0##");
  EXPECT_EQ(huge.find('.'), 301u);
  EXPECT_EQ(huge.substr(0, 4), "1000");
  EXPECT_EQ(huge.substr(301), ".0");
}

TEST(number_format, reads_the_number_at_the_start_of_a_text) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"35", 35},       {"35.5", 35.5},     {"  12.25", 12.25}, {"-3.5", -3.5}, {"+7", 7},
      {".25", 0.25},    {"-.5", -0.5},      {"5.", 5},          {"1e3", 1000},  {"2.5E-1", 0.25},
      {"1e", 1},        {"24 mm", 24},      {"13.65in", 13.65}, {"1,5", 1},     {"3..4", 3},
      {"", 0},          {"abc", 0},         {"-", 0},           {".", 0},       {"mm 24", 0},
      {"inf", 0},       {"nan", 0},         {"0x1F", 0},        {"1e-999", 0},
      {"1e999", std::numeric_limits<double>::max()},  {"-1e999", -std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(base::leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

// A stored or typed text counts as a number only when it is one as a whole,
// as the program writes numbers, whatever the locale or the C library takes.
TEST(number_format, reads_a_text_that_is_a_number_as_a_whole) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"35", 35},
      {" -1.5e2 ", -150},
      {"\t+7\n", 7},
      {".25", 0.25},
      {"5.", 5},
      {"-0", -0.0},
      {"1e-300", 1e-300},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      // Not numbers as a whole.
      {"20 mm", std::nullopt},
      {"second", std::nullopt},
      {"1,5", std::nullopt},
      {"1e", std::nullopt},
      {"3..4", std::nullopt},
      {"+-3", std::nullopt},
      {"++3", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      // What C's reading takes and the program never writes.
      {"0x10", std::nullopt},
      {"0x.1p0", std::nullopt},
      {"inf", std::nullopt},
      {"-infinity", std::nullopt},
      {"nan", std::nullopt},
      // Beyond the double range either way.
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"1e-400", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<double> read = base::numberIn(c.text);
    EXPECT_EQ(read, c.value) << '"' << c.text << '"';
  }
}

}  // namespace
