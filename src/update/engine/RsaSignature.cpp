#include "RsaSignature.h"

#include "SignedData.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace update {
namespace {

struct PublicKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using PublicKey = std::unique_ptr<EVP_PKEY, PublicKeyFree>;

struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The key, when the text holds exactly one RSA SubjectPublicKeyInfo of an
// accepted size. Leaves OpenSSL's error queue empty.
PublicKey readPublicKey(std::string_view keyHex) {
  const std::optional<Bytes> der = decodeHex(keyHex);
  if (!der || der->empty()) return nullptr;
  const unsigned char* cursor = der->data();
  PublicKey key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der->size())));
  ERR_clear_error();
  if (!key || cursor != der->data() + der->size()) return nullptr;
  if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return nullptr;
  if (EVP_PKEY_get_bits(key.get()) < kMinimumRsaKeyBits) return nullptr;
  return key;
}

// The oldest error on OpenSSL's queue as an exception; the queue is emptied.
CryptographyError takeOpenSslError(const char* during) {
  const unsigned long number = ERR_get_error();
  char text[256] = {};
  if (number != 0) ERR_error_string_n(number, text, sizeof text);
  ERR_clear_error();
  return CryptographyError(number, number != 0 ? std::string(text) : std::string(during) + " failed");
}

}  // namespace

bool rsaKeyCheck(std::string_view keyHex) { return readPublicKey(keyHex) != nullptr; }

bool rsaVerify(std::span<const std::uint8_t> content, std::span<const std::uint8_t> signature,
               std::string_view keyHex) {
  const PublicKey key = readPublicKey(keyHex);
  if (!key) return false;
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context) throw takeOpenSslError("EVP_MD_CTX_new");
  EVP_PKEY_CTX* keyContext = nullptr;  // owned by the digest context
  if (EVP_DigestVerifyInit(context.get(), &keyContext, EVP_sha256(), nullptr, key.get()) != 1) {
    throw takeOpenSslError("EVP_DigestVerifyInit");
  }
  if (EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1) {
    throw takeOpenSslError("EVP_PKEY_CTX_set_rsa_padding");
  }
  const int result = EVP_DigestVerify(context.get(), signature.data(), signature.size(), content.data(), content.size());
  if (result == 1) return true;
  // 0 is a signature that does not verify; OpenSSL may queue its reason
  // ("bad signature", "wrong signature length"), which is no failure of its own.
  if (result == 0) {
    ERR_clear_error();
    return false;
  }
  throw takeOpenSslError("EVP_DigestVerify");
}

}  // namespace update
