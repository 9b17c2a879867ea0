/*
 * Makes signing keys with OpenSSL at run time and signs feeds with them. makeRsaKey goes through
 * an EVP key context so the public exponent can be chosen, makeRsaKeyPem writes a fresh key as PEM
 * text, and feedKey and otherKey each build one 2048-bit key on first call and keep it for the
 * process, so all tests share the same two keys.
 */
#include "TestKeys.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>
#include <stdexcept>

namespace update::test {
namespace {

// Deleters for unique_ptr, so the context and the exponent are freed on every path, including the
// throw.
struct KeyContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct NumberFree {
  void operator()(BIGNUM* number) const { BN_free(number); }
};

}  // namespace

publisher::SigningKey makeRsaKey(int bits, unsigned long exponent) {
  std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  std::unique_ptr<BIGNUM, NumberFree> e(BN_new());
  EVP_PKEY* key = nullptr;
  // The checks stop at the first failing step, and any failure throws.
  if (!context || !e || BN_set_word(e.get(), exponent) != 1 || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), bits) != 1 ||
      EVP_PKEY_CTX_set1_rsa_keygen_pubexp(context.get(), e.get()) != 1 || EVP_PKEY_keygen(context.get(), &key) != 1) {
    throw std::runtime_error("cannot make an RSA test key");
  }
  return publisher::SigningKey(key);
}

std::string makeRsaKeyPem(int bits) {
  EVP_PKEY* key = EVP_RSA_gen(static_cast<unsigned int>(bits));
  BIO* bio = BIO_new(BIO_s_mem());
  // With no cipher given, the private key is written unencrypted.
  if (key == nullptr || bio == nullptr || PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    throw std::runtime_error("cannot make a PEM test key");
  }
  char* data = nullptr;
  // The data points into the BIO's own buffer, so the string copies it before BIO_free.
  const long length = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(length));
  BIO_free(bio);
  EVP_PKEY_free(key);
  return pem;
}

publisher::SigningKey makeEcKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (key == nullptr) throw std::runtime_error("cannot make an EC test key");
  return publisher::SigningKey(key);
}

const publisher::SigningKey& feedKey() {
  // A function-local static: made on the first call only, and reused after that.
  static const publisher::SigningKey key = makeRsaKey(2048);
  return key;
}

const publisher::SigningKey& otherKey() {
  static const publisher::SigningKey key = makeRsaKey(2048);
  return key;
}

Bytes signedFeed(std::string_view feed, const publisher::SigningKey& key) {
  const Bytes content(feed.begin(), feed.end());
  return publisher::signedPayload(key, content);
}

}  // namespace update::test
