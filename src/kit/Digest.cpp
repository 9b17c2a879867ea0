#include "Digest.h"

#include "base/Text.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace Pelkit {

std::string md5Hex(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) hex += base::hexText(digest[i], base::LetterCase::Lower, 2);
  return hex;
}

}  // namespace Pelkit
