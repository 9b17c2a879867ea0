/*
 * Checks toText on each Value kind. Nil gives empty text and booleans give True or False.
 * Whole-valued doubles show without a decimal point, colours show as &h and eight hex digits with
 * the fourth component first, and bytes show as their characters.
 */
#include "bridge/Value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bridge::PackedColor;
using bridge::Value;

// The text forms a value is shown and stored in.
TEST(value_text, each_kind_reads_as_the_program_writes_it) {
  const struct {
    Value value;
    std::string text;
  } cases[] = {
      {Value{}, ""},
      {Value{true}, "True"},
      {Value{false}, "False"},
      {Value{std::int64_t{-42}}, "-42"},
      {Value{2.5}, "2.5"},
      {Value{1440.0}, "1440"},
      {Value{PackedColor::make(255, 0, 0, 0)}, "&h00FF0000"},
      {Value{PackedColor::make(0x12, 0xAB, 0x0C, 0x80)}, "&h8012AB0C"},
      {Value{PackedColor{}}, "&h00000000"},
      {Value{bridge::Bytes{'a', 'b'}}, "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.toText(), c.text);
}

}  // namespace
