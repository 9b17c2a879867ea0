/*
 * Fingerprints a package: the HMAC-SHA256 of all its bytes, keyed with the fixed marker through
 * the loaded crypto library, turned into Base64 text.
 */
#include "PackageFingerprint.h"

#include "kit/CryptoLibrary.h"

#include <stdexcept>
#include <vector>

namespace update {
namespace {

using Pelkit::CryptoLibrary;

std::string base64(const CryptoLibrary& crypto, std::span<const std::uint8_t> bytes) {
  // Room for the Base64 text and the zero the encoder appends after it: 32 digest bytes give 4 *
  // 11 + 1 = 45, and only the 44 written are kept.
  std::vector<unsigned char> encoded(4 * ((bytes.size() + 2) / 3) + 1);
  const int length = crypto.encodeBlock(encoded.data(), bytes.data(), static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(length));
}

}  // namespace

std::string packageFingerprint(std::span<const std::uint8_t> package) {
  const CryptoLibrary& crypto = CryptoLibrary::get();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // An empty span may have no data pointer, so this byte gives the HMAC a real one, read for zero
  // bytes.
  static const unsigned char kEmpty = 0;
  if (crypto.hmac(crypto.sha256(), kPackageFingerprintKey.data(), static_cast<int>(kPackageFingerprintKey.size()),
                  package.empty() ? &kEmpty : package.data(), package.size(), digest, &length) == nullptr) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  return base64(crypto, std::span<const std::uint8_t>(digest, length));
}

}  // namespace update
