#include "kit/CryptoLibrary.h"
#include "kit/Digest.h"

#include "LibraryRefusal.h"
#include "RunAlone.h"

#include <gtest/gtest.h>

#include <string>

TEST(kit_digest, md5_as_lower_case_hexadecimal) {
  EXPECT_EQ(Pelkit::md5Hex("").value(), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Pelkit::md5Hex("The quick brown fox jumps over the lazy dog").value(), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(Pelkit::md5Hex(std::string_view("\0", 1)).value(), "93b885adfe0da089cdf634904fd59f71");  // bytes, not a C string
}

// libcrypto is loaded by the first digest: without it on the system that
// digest is an error naming it, and a later one loads it once it is there.
// Once loaded it stays: after a case that loaded it, this one runs alone.
TEST(kit_digest, without_libcrypto_a_digest_is_an_error_that_names_it_until_it_can_be_loaded) {
  const std::string soname = Pelkit::CryptoLibrary::soname();
  {
    const skelby::test::LibraryRefusal missing(soname);
    const base::Result<std::string> digest = Pelkit::md5Hex("x");
    if (digest) return skelby::test::runCurrentTestAlone("a digest without libcrypto");
    EXPECT_EQ(digest.error().text().rfind("Cannot load " + soname + ": ", 0), 0u) << digest.error().text();
  }
  EXPECT_EQ(Pelkit::md5Hex("").value(), "d41d8cd98f00b204e9800998ecf8427e");
}
