/*
 * Loads libcrypto by the ABI name its headers were built for and binds each function the program
 * calls to its typed member; get hands out one instance that lives to the end of the process.
 */
#include "CryptoLibrary.h"

#include <openssl/opensslv.h>

// Two macros so the argument expands before it is stringified: one step alone would give
// "libcrypto.so.OPENSSL_SHLIB_VERSION" instead of the macro's value.
#define SKELBY_TEXT(x) #x
#define SKELBY_EXPANDED_TEXT(x) SKELBY_TEXT(x)

namespace Pelkit {

const char* CryptoLibrary::soname() { return "libcrypto.so." SKELBY_EXPANDED_TEXT(OPENSSL_SHLIB_VERSION); }

// library_ is opened by the member initializer before the body runs, so each bind below resolves
// its symbol in the open library.
CryptoLibrary::CryptoLibrary() : library_(soname()) {
  library_.bind(md5, "EVP_md5");
  library_.bind(sha256, "EVP_sha256");
  library_.bind(digest, "EVP_Digest");
  library_.bind(hmac, "HMAC");
  library_.bind(encodeBlock, "EVP_EncodeBlock");
  library_.bind(macFetch, "EVP_MAC_fetch");
  library_.bind(macFree, "EVP_MAC_free");
  library_.bind(macContextNew, "EVP_MAC_CTX_new");
  library_.bind(macContextFree, "EVP_MAC_CTX_free");
  library_.bind(macInit, "EVP_MAC_init");
  library_.bind(macUpdate, "EVP_MAC_update");
  library_.bind(macFinal, "EVP_MAC_final");
  library_.bind(paramUtf8String, "OSSL_PARAM_construct_utf8_string");
  library_.bind(paramEnd, "OSSL_PARAM_construct_end");
  library_.bind(d2iPublicKey, "d2i_PUBKEY");
  library_.bind(keyBaseId, "EVP_PKEY_get_base_id");
  library_.bind(keyBits, "EVP_PKEY_get_bits");
  library_.bind(keyFree, "EVP_PKEY_free");
  library_.bind(digestContextNew, "EVP_MD_CTX_new");
  library_.bind(digestContextFree, "EVP_MD_CTX_free");
  library_.bind(digestVerifyInit, "EVP_DigestVerifyInit");
  library_.bind(setRsaPadding, "EVP_PKEY_CTX_set_rsa_padding");
  library_.bind(digestVerify, "EVP_DigestVerify");
  library_.bind(errorGet, "ERR_get_error");
  library_.bind(errorClear, "ERR_clear_error");
  library_.bind(errorString, "ERR_error_string_n");
}

// The cast makes the lambda return the const pointer that the result type holds.
base::Result<const CryptoLibrary*> CryptoLibrary::get() {
  // Never unloaded: keys and digests held by objects that end at exit may
  // still call it after statics made later than this one are gone.
  return base::loadedOnce([] { return static_cast<const CryptoLibrary*>(new CryptoLibrary); });
}

}  // namespace Pelkit
