#include "kit/CryptoLibrary.h"
#include "kit/Digest.h"

#include "LibraryRefusal.h"
#include "RunAlone.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

TEST(kit_digest, md5_as_lower_case_hexadecimal) {
  EXPECT_EQ(Pelkit::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Pelkit::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(Pelkit::md5Hex(std::string_view("\0", 1)), "93b885adfe0da089cdf634904fd59f71");  // bytes, not a C string
}

// libcrypto is loaded by the first digest: without it on the system that
// digest is an error naming it, and a later one loads it once it is there.
// Once loaded it stays: after a case that loaded it, this one runs alone.
TEST(kit_digest, without_libcrypto_a_digest_is_an_error_that_names_it_until_it_can_be_loaded) {
  const std::string soname = Pelkit::CryptoLibrary::soname();
  {
    const skelby::test::LibraryRefusal missing(soname);
    try {
      Pelkit::md5Hex("x");
      return skelby::test::runCurrentTestAlone("a digest without libcrypto");
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()).rfind("Cannot load " + soname + ": ", 0), 0u) << error.what();
    }
  }
  EXPECT_EQ(Pelkit::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
}
