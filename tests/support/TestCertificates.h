#pragma once
// Certificate authorities and server certificates made at test time, in
// memory (elliptic-curve keys, quick to make). Only an authority's
// certificate is ever written to a file, for the client to trust.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace skelby::test {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using OwnedKey = std::unique_ptr<EVP_PKEY, KeyFree>;
using OwnedCertificate = std::unique_ptr<X509, CertificateFree>;

// A server's private key and certificate.
struct ServerIdentity {
  OwnedKey key;
  OwnedCertificate certificate;
};

class CertificateAuthority {
 public:
  explicit CertificateAuthority(const std::string& name);

  // A certificate for a server known by these DNS names and IP addresses.
  ServerIdentity issue(const std::vector<std::string>& dnsNames, const std::vector<std::string>& ipAddresses) const;
  // The usual identity of a test server: 127.0.0.1 and localhost.
  ServerIdentity issueForLoopback() const { return issue({"localhost"}, {"127.0.0.1"}); }

  // Writes the authority's certificate as PEM and answers the file.
  std::filesystem::path writeCertificate(const std::filesystem::path& file) const;

 private:
  OwnedKey key_;
  OwnedCertificate certificate_;
};

}  // namespace skelby::test
