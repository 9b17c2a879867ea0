#pragma once
// The keyed fingerprint of an installer package: the Base64 text of the
// HMAC-SHA256 of every byte of the package, keyed with the fingerprint
// format's fixed marker text. A release's "h" is this fingerprint of its
// package; the marker is part of the format, not a secret (the feed's
// signature is what makes "h" trustworthy). Pure: no platform here.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace update {

inline constexpr std::string_view kPackageFingerprintKey = "org.brambleco.xintuKit.parcelDigestMarker-r2.9";

// Base64 (standard alphabet, "=" padding): 44 characters, one line (a
// Base64 line breaks only after 76).
// Throws std::runtime_error when libcrypto cannot be loaded or the HMAC fails.
std::string packageFingerprint(std::span<const std::uint8_t> package);

}  // namespace update
