#pragma once
// The keyed fingerprint of an installer package: the Base64 text of the
// HMAC-SHA256 of every byte of the package file. A release's "h" is this
// fingerprint of its package, made with the same key. The key is the
// publisher's setting (the engine's "packageFingerprintKey"), by default the
// fingerprint format's marker text; it is not a secret (the feed's signature
// is what makes "h" trustworthy). Pure: no platform here.

#include "base/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace update {

inline constexpr std::string_view kPackageFingerprintKey = "org.brambleco.xintuKit.parcelDigestMarker-r2.9";

// How much of the file is read at a time: the fingerprint of a package of any
// size takes this much memory.
inline constexpr std::size_t kFingerprintChunkSize = 256 * 1024;

// The fingerprint of the file: Base64 (standard alphabet, "=" padding,
// lines broken with CR LF after 76 characters, so a SHA-256 digest gives
// one line of 44). Fails with "Unable to read the file: <number> <reason>"
// when the file cannot be opened or read; libcrypto's absence or failure is
// an error too.
base::Result<std::string> createFileHASH(const std::filesystem::path& file,
                                         std::string_view key = kPackageFingerprintKey);

// Base64 of the bytes with lines of at most 76 characters.
std::string base64Lines(std::string_view bytes);

}  // namespace update
