/*
 * Makes a self-signed elliptic-curve authority and server certificates it signs, all in memory
 * with OpenSSL. makeCertificate fills in the common fields, and addExtension adds each extension
 * with the issuer as context. sign always comes last, because the signature covers every field
 * added before it.
 */
#include "TestCertificates.h"

#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace skelby::test {
namespace {

OwnedKey newKey() {
  OwnedKey key(EVP_EC_gen("P-256"));
  if (!key) throw std::runtime_error("cannot make a test key");
  return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  if (extension == nullptr || X509_add_ext(certificate, extension, -1) != 1) {
    throw std::runtime_error("cannot add a certificate extension");
  }
  X509_EXTENSION_free(extension);
}

// An unsigned certificate for `subjectKey` named `name`, issued by `issuer`
// (itself when null).
OwnedCertificate makeCertificate(EVP_PKEY* subjectKey, const std::string& name, X509* issuer) {
  OwnedCertificate certificate(X509_new());
  X509* c = certificate.get();
  X509_set_version(c, 2);
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Clearing the top bit keeps the random serial positive and 16 bytes long once encoded, since a
  // set top bit would need a leading zero byte in DER.
  serial[0] &= 0x7f;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(c));
  BN_free(number);
  // The certificate is valid from an hour ago to a day ahead, so a check made now during the test
  // falls well inside that window.
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), 86400);
  X509_set_pubkey(c, subjectKey);
  X509_NAME* subject = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer) : subject);
  return certificate;
}

void sign(X509* certificate, EVP_PKEY* key) {
  if (X509_sign(certificate, key, EVP_sha256()) == 0) throw std::runtime_error("cannot sign a test certificate");
}

}  // namespace

CertificateAuthority::CertificateAuthority(const std::string& name) : key_(newKey()) {
  certificate_ = makeCertificate(key_.get(), name, nullptr);
  X509* c = certificate_.get();
  addExtension(c, c, NID_basic_constraints, "critical,CA:TRUE");
  addExtension(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
  // The hash is taken from the public key set in makeCertificate. Issued certificates copy it
  // through keyid:always, so it must exist before issue runs.
  addExtension(c, c, NID_subject_key_identifier, "hash");
  sign(c, key_.get());
}

ServerIdentity CertificateAuthority::issue(const std::vector<std::string>& dnsNames,
                                           const std::vector<std::string>& ipAddresses) const {
  ServerIdentity identity{newKey(), nullptr};
  // At least one of the two lists must be non-empty: the first DNS name, or failing that the first
  // address, becomes the common name.
  const std::string name = !dnsNames.empty() ? dnsNames.front() : ipAddresses.front();
  identity.certificate = makeCertificate(identity.key.get(), name, certificate_.get());
  X509* c = identity.certificate.get();
  std::string alternatives;
  for (const std::string& dns : dnsNames) alternatives += (alternatives.empty() ? "DNS:" : ",DNS:") + dns;
  for (const std::string& ip : ipAddresses) alternatives += (alternatives.empty() ? "IP:" : ",IP:") + ip;
  addExtension(c, certificate_.get(), NID_basic_constraints, "critical,CA:FALSE");
  addExtension(c, certificate_.get(), NID_key_usage, "critical,digitalSignature");
  addExtension(c, certificate_.get(), NID_ext_key_usage, "serverAuth");
  addExtension(c, certificate_.get(), NID_subject_alt_name, alternatives);
  addExtension(c, certificate_.get(), NID_authority_key_identifier, "keyid:always");
  // The certificate is signed with the authority's key, while the server's own key only enters it
  // as the public key.
  sign(c, key_.get());
  return identity;
}

std::filesystem::path CertificateAuthority::writeCertificate(const std::filesystem::path& file) const {
  std::FILE* out = std::fopen(file.c_str(), "w");
  // On a failed write the file is closed before throwing, and whatever was written stays on disk.
  if (out == nullptr || PEM_write_X509(out, certificate_.get()) != 1) {
    if (out != nullptr) std::fclose(out);
    throw std::runtime_error("cannot write the test authority's certificate");
  }
  std::fclose(out);
  return file;
}

}  // namespace skelby::test
