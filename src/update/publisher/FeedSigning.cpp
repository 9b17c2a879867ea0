/*
 * Wraps OpenSSL to read a PEM private RSA key into a SigningKey, export its public half as
 * hexadecimal DER, sign bytes with SHA-256 and PKCS#1 v1.5 padding, and frame a feed as a signed
 * payload. OpenSSL failures become thrown exceptions whose text is taken from the library's error
 * queue. The queue is cleared after reading, so a later message does not pick up earlier entries.
 */
#include "FeedSigning.h"

#include "update/engine/SignedData.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace update::publisher {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Takes the earliest queued error. With an empty queue, the text stays "unknown error".
std::runtime_error openSslFailure(const char* what) {
  const unsigned long number = ERR_get_error();
  char text[256] = "unknown error";
  if (number != 0) ERR_error_string_n(number, text, sizeof text);
  ERR_clear_error();
  return std::runtime_error(std::string(what) + ": " + text);
}

}  // namespace

SigningKey SigningKey::fromPem(std::string_view pem) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr;
  // The queue is cleared on success too, so leftovers from parsing cannot appear in a later
  // failure's text.
  ERR_clear_error();
  if (key == nullptr) throw std::invalid_argument("no private key in the PEM text");
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
    // The key is not yet owned by a SigningKey at this point, so it is freed by hand before
    // throwing.
    EVP_PKEY_free(key);
    throw std::invalid_argument("the private key is not an RSA key");
  }
  return SigningKey(key);
}

SigningKey::SigningKey(EVP_PKEY* key) : key_(key) {
  if (!key_) throw std::invalid_argument("no key");
}

std::string SigningKey::publicKeyHex() const {
  unsigned char* der = nullptr;
  // Given a null output pointer, i2d_PUBKEY allocates the DER buffer itself. That buffer must be
  // released with OPENSSL_free once it has been encoded.
  const int length = i2d_PUBKEY(key_.get(), &der);
  if (length <= 0) throw openSslFailure("i2d_PUBKEY");
  std::string hex = encodeHex(std::span<const std::uint8_t>(der, static_cast<std::size_t>(length)));
  OPENSSL_free(der);
  return hex;
}

Bytes SigningKey::sign(std::span<const std::uint8_t> content) const {
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  EVP_PKEY_CTX* keyContext = nullptr;
  // keyContext is owned by context and freed with it; it is only borrowed here to set the padding.
  if (!context || EVP_DigestSignInit(context.get(), &keyContext, EVP_sha256(), nullptr, key_.get()) != 1) {
    throw openSslFailure("EVP_DigestSignInit");
  }
  if (EVP_PKEY_get_base_id(key_.get()) == EVP_PKEY_RSA &&
      EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1) {
    throw openSslFailure("EVP_PKEY_CTX_set_rsa_padding");
  }
  std::size_t length = 0;
  // The first call, with no buffer, reports the largest possible signature size. The second call
  // writes the signature and may shrink length, hence the resize afterwards.
  if (EVP_DigestSign(context.get(), nullptr, &length, content.data(), content.size()) != 1) {
    throw openSslFailure("EVP_DigestSign");
  }
  Bytes signature(length);
  if (EVP_DigestSign(context.get(), signature.data(), &length, content.data(), content.size()) != 1) {
    throw openSslFailure("EVP_DigestSign");
  }
  signature.resize(length);
  return signature;
}

Bytes signedPayload(const SigningKey& key, std::span<const std::uint8_t> feed) {
  const std::string signature = encodeHex(key.sign(feed));
  Bytes payload;
  // A 2048-bit key gives a 256-byte signature, which is 512 hex characters. With the two brackets,
  // the payload is 514 bytes plus the feed.
  payload.reserve(signature.size() + 2 + feed.size());
  payload.push_back('[');
  payload.insert(payload.end(), signature.begin(), signature.end());
  payload.push_back(']');
  payload.insert(payload.end(), feed.begin(), feed.end());
  return payload;
}

}  // namespace update::publisher
