/*
 * Tests the byte forms of plain structures. bytesOf writes each field in declaration order in the
 * chosen byte order, and swapEveryField reverses each field's bytes in place. assignBytes reads a
 * byte string back into a structure, refuses any length other than the structure's own size, and
 * leaves the target untouched when it refuses.
 */
#include "bridge/ByteForms.h"
#include "bridge/OperatingSystemVersion.h"

#include "HexText.h"

#include <gtest/gtest.h>

using Foundation::NSOperatingSystemVersion;

namespace {

// Four doubles make 32 bytes, so the field-wise helpers are tried on floating-point fields as well
// as on the version's integer fields.
struct FourDoubles {
  double a, b, c, d;
  friend bool operator==(const FourDoubles&, const FourDoubles&) = default;
};

using bridge::test::hex;

}  // namespace

TEST(bridge_byte_forms, little_endian_bytes_are_the_fields_in_order) {
  NSOperatingSystemVersion version{10, 15, 7};
  std::string bytes = bridge::bytesOf(version, std::endian::little);
  // Three 8-byte integer fields give 24 bytes with no padding between them.
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(hex(bytes), "0a00000000000000" "0f00000000000000" "0700000000000000");
}

TEST(bridge_byte_forms, big_endian_bytes_swap_each_field_and_leave_the_structure_alone) {
  NSOperatingSystemVersion version{10, 15, 7};
  EXPECT_EQ(hex(bridge::bytesOf(version, std::endian::big)), "000000000000000a" "000000000000000f" "0000000000000007");
  EXPECT_EQ(version, (NSOperatingSystemVersion{10, 15, 7}));
  // 1.0 is 0x3ff0000000000000.
  EXPECT_EQ(hex(bridge::bytesOf(FourDoubles{1, 0, 0, 0}, std::endian::big)).substr(0, 16), "3ff0000000000000");
}

TEST(bridge_byte_forms, swapping_twice_gives_the_value_back) {
  FourDoubles value{1.5, -2, 3e10, 0.25};
  bridge::swapEveryField(value);
  // One swap must change the value; otherwise the round trip below would pass without proving
  // anything.
  EXPECT_NE(value, (FourDoubles{1.5, -2, 3e10, 0.25}));
  bridge::swapEveryField(value);
  EXPECT_EQ(value, (FourDoubles{1.5, -2, 3e10, 0.25}));
}

TEST(bridge_byte_forms, assigning_bytes_round_trips_in_both_byte_orders) {
  for (const std::endian order : {std::endian::little, std::endian::big}) {
    FourDoubles source{1.5, -2, 3e10, 0.25};
    FourDoubles copy{};
    ASSERT_TRUE(bridge::assignBytes(copy, bridge::bytesOf(source, order), order));
    EXPECT_EQ(copy, source);
  }
}

TEST(bridge_byte_forms, bytes_of_the_wrong_length_are_refused) {
  NSOperatingSystemVersion version{11, 2, 3};
  EXPECT_FALSE(bridge::assignBytes(version, std::string(16, '\1'), std::endian::little));
  EXPECT_FALSE(bridge::assignBytes(version, "", std::endian::little));
  EXPECT_EQ(version, (NSOperatingSystemVersion{11, 2, 3}));
}
