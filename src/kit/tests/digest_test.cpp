#include "kit/Digest.h"

#include <gtest/gtest.h>

TEST(kit_digest, md5_as_lower_case_hexadecimal) {
  EXPECT_EQ(Pelkit::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Pelkit::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(Pelkit::md5Hex(std::string_view("\0", 1)), "93b885adfe0da089cdf634904fd59f71");  // bytes, not a C string
}
