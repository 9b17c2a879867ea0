#pragma once
// RSA signatures of the update feed, through OpenSSL: RSASSA-PKCS1-v1_5 with
// SHA-256, verified strictly. The public key travels as the hexadecimal text
// of its DER SubjectPublicKeyInfo. Pure: no platform here.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace update {

// The smallest RSA modulus that the key check accepts, in bits.
inline constexpr int kMinimumRsaKeyBits = 2048;

// OpenSSL failed, or libcrypto cannot be loaded (number 0); not a wrong
// signature: that is a plain false.
class CryptographyError : public std::runtime_error {
 public:
  CryptographyError(unsigned long number, const std::string& message)
      : std::runtime_error(message), number_(number) {}
  unsigned long number() const noexcept { return number_; }

 private:
  unsigned long number_;
};

// Whether the text is the hexadecimal DER SubjectPublicKeyInfo of an RSA key
// of at least kMinimumRsaKeyBits, with nothing after it; any exponent.
// Throws CryptographyError when libcrypto cannot be loaded.
bool rsaKeyCheck(std::string_view keyHex);

// Whether `signature` is the key's signature over `content`. A key that fails
// rsaKeyCheck answers false. Throws CryptographyError when OpenSSL reports a
// failure of its own or cannot be loaded.
bool rsaVerify(std::span<const std::uint8_t> content, std::span<const std::uint8_t> signature,
               std::string_view keyHex);

}  // namespace update
