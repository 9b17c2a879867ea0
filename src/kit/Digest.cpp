/*
 * Computes MD5 in one EVP_Digest call through the loaded libcrypto and writes the result as
 * hexadecimal text.
 */
#include "Digest.h"

#include "CryptoLibrary.h"
#include "base/Text.h"

#include <array>

namespace Pelkit {

base::Result<std::string> md5Hex(std::string_view text) {
  const base::Result<const CryptoLibrary*> loaded = CryptoLibrary::get();
  if (!loaded) return loaded.error();
  const CryptoLibrary& crypto = **loaded;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (crypto.digest(text.data(), text.size(), digest.data(), &length, crypto.md5(), nullptr) != 1) {
    return base::Error("MD5 digest failed");
  }
  std::string hex;
  // Each byte becomes two lower-case digits, so MD5's 16 bytes give 32 characters; 0x0a gives
  // "0a".
  for (unsigned int i = 0; i < length; ++i) hex += base::hexText(digest[i], base::LetterCase::Lower, 2);
  return hex;
}

}  // namespace Pelkit
