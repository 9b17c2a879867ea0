#pragma once
// libcrypto, loaded the first time a digest or a signature check needs it
// rather than at start-up: no start-up step uses it, and mapping and
// relocating it cost every launch time and resident memory. The functions
// the program uses, typed as OpenSSL's headers declare them.

#include "base/SharedLibrary.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/params.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace Pelkit {

class CryptoLibrary {
 public:
  // The library, loaded on the first call; the reason when it cannot be
  // loaded or lacks a function (tried again on the next call).
  static base::Result<const CryptoLibrary*> get();
  // The name it is loaded by: that of the ABI whose headers typed the functions.
  static const char* soname();

  // Digests, HMAC and Base64.
  decltype(&::EVP_md5) md5;
  decltype(&::EVP_sha256) sha256;
  decltype(&::EVP_Digest) digest;
  decltype(&::HMAC) hmac;
  decltype(&::EVP_EncodeBlock) encodeBlock;

  // Message authentication codes fed in pieces (a file's HMAC read in chunks).
  decltype(&::EVP_MAC_fetch) macFetch;
  decltype(&::EVP_MAC_free) macFree;
  decltype(&::EVP_MAC_CTX_new) macContextNew;
  decltype(&::EVP_MAC_CTX_free) macContextFree;
  decltype(&::EVP_MAC_init) macInit;
  decltype(&::EVP_MAC_update) macUpdate;
  decltype(&::EVP_MAC_final) macFinal;
  decltype(&::OSSL_PARAM_construct_utf8_string) paramUtf8String;
  decltype(&::OSSL_PARAM_construct_end) paramEnd;

  // Public keys and signature checks.
  decltype(&::d2i_PUBKEY) d2iPublicKey;
  decltype(&::EVP_PKEY_get_base_id) keyBaseId;
  decltype(&::EVP_PKEY_get_bits) keyBits;
  decltype(&::EVP_PKEY_free) keyFree;
  decltype(&::EVP_MD_CTX_new) digestContextNew;
  decltype(&::EVP_MD_CTX_free) digestContextFree;
  decltype(&::EVP_DigestVerifyInit) digestVerifyInit;
  decltype(&::EVP_PKEY_CTX_set_rsa_padding) setRsaPadding;
  decltype(&::EVP_DigestVerify) digestVerify;

  // The thread's error queue.
  decltype(&::ERR_get_error) errorGet;
  decltype(&::ERR_clear_error) errorClear;
  decltype(&::ERR_error_string_n) errorString;

 private:
  CryptoLibrary();

  base::SharedLibrary library_;
};

}  // namespace Pelkit
