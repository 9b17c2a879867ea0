/*
 * Checks how typed length text is read and kept. readTypedLength turns text into a number of zero
 * or more, or into a refusal message. LengthField holds a length in millimetres, shows it in
 * either unit, and refuses a typing that fails that reading or the range of its length kind. A
 * refused typing leaves the field at the millimetres it was built with, and a taken one stores the
 * typed value converted from the unit it was typed in.
 */
#include "calibration/TypedLength.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace calibration;

// Blank text reads as 0. Inf, nan, hex, a comma decimal and a value too large for a double all
// count as not a number, while a negative value is refused separately as below zero.
TEST(typed_length, a_whole_number_of_zero_or_more_is_taken_and_anything_else_refused_with_its_reason) {
  const struct {
    const char* text;
    double number;  // when taken
    const char* refusal;  // "" when taken
  } cases[] = {
      {"34.5", 34.5, ""},     {" 13.65 ", 13.65, ""}, {"+2", 2, ""},       {".25", 0.25, ""},
      {"1e2", 100, ""},       {"0", 0, ""},           {"-0", 0, ""},       {"", 0, ""},
      {"   ", 0, ""},         {"abc", 0, "Not a number"},                  {"12 mm", 0, "Not a number"},
      {"1,5", 0, "Not a number"},                     {"inf", 0, "Not a number"},
      {"nan", 0, "Not a number"},                     {"1e999", 0, "Not a number"},
      {"-", 0, "Not a number"},                       {"-3", 0, "Below zero"},
      {"-0.001", 0, "Below zero"},                    {"+-3", 0, "Not a number"},
      {"0x10", 0, "Not a number"},
  };
  for (const auto& c : cases) {
    const base::Result<double> read = readTypedLength(c.text);
    if (*c.refusal == '\0') {
      ASSERT_TRUE(read.ok()) << '"' << c.text << "\": " << read.error().message();
      // Compared exactly, not within a tolerance.
      EXPECT_EQ(*read, c.number) << c.text;
      // So "-0" must read as +0, not as a negative zero.
      EXPECT_FALSE(std::signbit(*read)) << c.text;
    } else {
      ASSERT_FALSE(read.ok()) << '"' << c.text << '"';
      EXPECT_EQ(read.error().message(), c.refusal) << c.text;
    }
  }
}

// 346.7 mm is 13.6496 in, shown to two places. Typing that shown 13.65 back gives 13.65 × 25.4 =
// 346.71 mm, so typing changes the stored value and showing it does not.
TEST(typed_length, a_field_keeps_its_millimetres_through_its_texts_and_a_refused_typing) {
  LengthField field(shell::LengthKind::SimulatedScreenWidth, ZeroLength::Taken, 346.7);
  EXPECT_EQ(field.text(LengthUnit::Inches), "13.65");
  EXPECT_EQ(field.text(LengthUnit::Millimetres), "346.7");
  EXPECT_EQ(field.millimetres(), 346.7) << "showing a length in inches is no change to it";

  EXPECT_FALSE(field.typed("-2", LengthUnit::Inches));
  EXPECT_FALSE(field.valid());
  EXPECT_EQ(field.problem(), "Below zero");
  EXPECT_EQ(field.millimetres(), 346.7) << "a refused length changes nothing";

  EXPECT_TRUE(field.typed("13.65", LengthUnit::Inches));
  EXPECT_TRUE(field.valid());
  EXPECT_DOUBLE_EQ(field.millimetres(), 346.71) << "what the user types is converted";
  EXPECT_TRUE(field.typed("35", LengthUnit::Millimetres));
  EXPECT_EQ(field.millimetres(), 35);
}

// A range refusal names its bound in the unit typed: the 10 mm display minimum reads 0.394 in (10
// / 25.4), and the 10000 mm maximum reads 393.701 in. Zero passes only with ZeroLength::Taken; any
// other value below the kind's minimum, even 1e-300, is refused.
TEST(typed_length, a_typed_length_outside_its_kinds_range_is_refused_in_the_fields_unit_and_never_becomes_infinite) {
  using shell::LengthKind;
  const struct {
    LengthKind kind;
    ZeroLength zero;
    const char* text;
    LengthUnit unit;
    const char* refusal;  // "" when taken
  } cases[] = {
      {LengthKind::DisplayWidth, ZeroLength::Refused, "600", LengthUnit::Millimetres, ""},
      {LengthKind::DisplayWidth, ZeroLength::Refused, "23.5", LengthUnit::Inches, ""},
      {LengthKind::DisplayWidth, ZeroLength::Refused, "0", LengthUnit::Millimetres, "Below 10 mm"},
      {LengthKind::DisplayHeight, ZeroLength::Refused, "", LengthUnit::Inches, "Below 0.394 in"},
      {LengthKind::DisplayWidth, ZeroLength::Refused, "1e-300", LengthUnit::Millimetres, "Below 10 mm"},
      {LengthKind::DisplayWidth, ZeroLength::Refused, "286300", LengthUnit::Millimetres, "Above 10000 mm"},
      {LengthKind::DisplayWidth, ZeroLength::Refused, "1e308", LengthUnit::Inches, "Above 393.701 in"},
      {LengthKind::NotchWidth, ZeroLength::Taken, "0", LengthUnit::Millimetres, ""},
      {LengthKind::NotchWidth, ZeroLength::Taken, "0.1", LengthUnit::Millimetres, ""},
      {LengthKind::NotchWidth, ZeroLength::Taken, "1e-300", LengthUnit::Millimetres, "Below 0.1 mm"},
      {LengthKind::NotchWidth, ZeroLength::Taken, "1e308", LengthUnit::Inches, "Above 39.37 in"},
      {LengthKind::NotchHeight, ZeroLength::Taken, "1001", LengthUnit::Millimetres, "Above 1000 mm"},
      {LengthKind::SimulatedScreenWidth, ZeroLength::Taken, "", LengthUnit::Inches, ""},
      {LengthKind::SimulatedScreenWidth, ZeroLength::Taken, "11.26", LengthUnit::Inches, ""},
      {LengthKind::SimulatedScreenWidth, ZeroLength::Taken, "0.2", LengthUnit::Inches, "Below 0.394 in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each field starts at 20 mm, so a refusal can be seen to leave it there.
    LengthField field(c.kind, c.zero, 20);
    const bool taken = field.typed(c.text, c.unit);
    EXPECT_EQ(field.problem(), c.refusal);
    EXPECT_EQ(taken, *c.refusal == '\0');
    // 1e308 in times 25.4 is beyond the double range, so it must be refused as above the maximum
    // rather than stored as infinity.
    EXPECT_TRUE(std::isfinite(field.millimetres()));
    if (!taken) {
      EXPECT_EQ(field.millimetres(), 20) << "a refused length changes nothing";
    }
  }
}

// Typed one key at a time: a text the field refuses holds the length the
// field was given, never that of the text's last accepted prefix ("1e3" of
// "1e308", a metre-wide notch; "286" of "286300").
TEST(typed_length, refused_text_holds_the_length_the_field_was_given_not_its_accepted_prefix) {
  using shell::LengthKind;
  const struct {
    LengthKind kind;
    LengthUnit unit;
    const char* typed;
    double held;  // millimetres after the whole text
  } cases[] = {
      {LengthKind::NotchWidth, LengthUnit::Millimetres, "1e308", 35},
      {LengthKind::SimulatedScreenWidth, LengthUnit::Inches, "286300", 35},
      {LengthKind::NotchWidth, LengthUnit::Millimetres, "40x", 35},
      {LengthKind::NotchWidth, LengthUnit::Millimetres, "40", 40},
      {LengthKind::NotchHeight, LengthUnit::Inches, "1", 25.4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    LengthField field(c.kind, ZeroLength::Taken, 35);
    const std::string text = c.typed;
    // Each prefix is typed in turn, as keystrokes give it. For "40x", "4" and "40" are taken, then
    // "40x" is refused and the field falls back to 35, not 40.
    for (std::size_t length = 1; length <= text.size(); ++length) {
      const bool taken = field.typed(text.substr(0, length), c.unit);
      if (!taken) {
        EXPECT_EQ(field.millimetres(), 35) << text.substr(0, length);
      }
    }
    EXPECT_DOUBLE_EQ(field.millimetres(), c.held);
  }
}
