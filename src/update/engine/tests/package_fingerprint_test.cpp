#include "update/engine/PackageFingerprint.h"

#include <gtest/gtest.h>

using namespace update;

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// Values from `openssl dgst -sha256 -hmac <marker> -binary | base64`, the
// publisher's own way to check a release's "h".
TEST(package_fingerprint, is_the_base64_hmac_sha256_keyed_with_the_format_marker) {
  EXPECT_EQ(packageFingerprint(bytesOf("what do ya want for nothing?")),
            "5DIc3d2z+ofdnYn/YD6KsY6TjB2o7oPwHnHO+BIlAhc=");
  EXPECT_EQ(packageFingerprint({}), "iwAqGGkh8Uk96XqyMsI7g1Lw/tellgC/JnoQBSuExWI=");
}
