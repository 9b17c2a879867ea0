#pragma once
// The publisher's side of the signed feed: a private RSA key read from PEM
// text, the signature of a feed (RSASSA-PKCS1-v1_5 with SHA-256, the scheme
// the application verifies), the signed payload "[" + signature + "]" +
// feed, and the public key's hexadecimal DER form that the application's
// bundle carries. Not part of the application.

#include "update/engine/UpdateEngineTypes.h"

#include <openssl/evp.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace update::publisher {

class SigningKey {
 public:
  // Throws std::invalid_argument when the text holds no private RSA key.
  static SigningKey fromPem(std::string_view pem);
  // Takes over a key made elsewhere (tests make theirs at run time).
  explicit SigningKey(EVP_PKEY* key);

  // The DER SubjectPublicKeyInfo in lower-case hexadecimal.
  std::string publicKeyHex() const;
  // The raw signature of the bytes.
  Bytes sign(std::span<const std::uint8_t> content) const;

 private:
  struct Free {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  };
  std::unique_ptr<EVP_PKEY, Free> key_;
};

// "[" + the signature in hexadecimal + "]" + the feed's bytes.
Bytes signedPayload(const SigningKey& key, std::span<const std::uint8_t> feed);

}  // namespace update::publisher
