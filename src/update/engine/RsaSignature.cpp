#include "RsaSignature.h"

#include "SignedData.h"
#include "kit/CryptoLibrary.h"

#include <memory>

namespace update {
namespace {

using Pelkit::CryptoLibrary;

// The library, or the check's failure when it cannot be loaded.
const CryptoLibrary& crypto() {
  const base::Result<const CryptoLibrary*> loaded = CryptoLibrary::get();
  if (!loaded) throw CryptographyError(0, loaded.error().text());
  return **loaded;
}

// Used only on what the loaded library made.
struct PublicKeyFree {
  void operator()(EVP_PKEY* key) const { CryptoLibrary::get().value()->keyFree(key); }
};
using PublicKey = std::unique_ptr<EVP_PKEY, PublicKeyFree>;

struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { CryptoLibrary::get().value()->digestContextFree(context); }
};

// The key, when the text holds exactly one RSA SubjectPublicKeyInfo of an
// accepted size. Leaves OpenSSL's error queue empty.
PublicKey readPublicKey(const CryptoLibrary& crypto, std::string_view keyHex) {
  const std::optional<Bytes> der = decodeHex(keyHex);
  if (!der || der->empty()) return nullptr;
  const unsigned char* cursor = der->data();
  PublicKey key(crypto.d2iPublicKey(nullptr, &cursor, static_cast<long>(der->size())));
  crypto.errorClear();
  if (!key || cursor != der->data() + der->size()) return nullptr;
  if (crypto.keyBaseId(key.get()) != EVP_PKEY_RSA) return nullptr;
  if (crypto.keyBits(key.get()) < kMinimumRsaKeyBits) return nullptr;
  return key;
}

// The oldest error on OpenSSL's queue as an exception; the queue is emptied.
CryptographyError takeOpenSslError(const CryptoLibrary& crypto, const char* during) {
  const unsigned long number = crypto.errorGet();
  char text[256] = {};
  if (number != 0) crypto.errorString(number, text, sizeof text);
  crypto.errorClear();
  return CryptographyError(number, number != 0 ? std::string(text) : std::string(during) + " failed");
}

}  // namespace

bool rsaKeyCheck(std::string_view keyHex) { return readPublicKey(crypto(), keyHex) != nullptr; }

bool rsaVerify(std::span<const std::uint8_t> content, std::span<const std::uint8_t> signature,
               std::string_view keyHex) {
  const CryptoLibrary& library = crypto();
  const PublicKey key = readPublicKey(library, keyHex);
  if (!key) return false;
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(library.digestContextNew());
  if (!context) throw takeOpenSslError(library, "EVP_MD_CTX_new");
  EVP_PKEY_CTX* keyContext = nullptr;  // owned by the digest context
  if (library.digestVerifyInit(context.get(), &keyContext, library.sha256(), nullptr, key.get()) != 1) {
    throw takeOpenSslError(library, "EVP_DigestVerifyInit");
  }
  if (library.setRsaPadding(keyContext, RSA_PKCS1_PADDING) != 1) {
    throw takeOpenSslError(library, "EVP_PKEY_CTX_set_rsa_padding");
  }
  const int result =
      library.digestVerify(context.get(), signature.data(), signature.size(), content.data(), content.size());
  if (result == 1) return true;
  // 0 is a signature that does not verify; OpenSSL may queue its reason
  // ("bad signature", "wrong signature length"), which is no failure of its own.
  if (result == 0) {
    library.errorClear();
    return false;
  }
  throw takeOpenSslError(library, "EVP_DigestVerify");
}

}  // namespace update
