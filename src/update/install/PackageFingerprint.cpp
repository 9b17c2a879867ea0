/*
 * Computes a keyed HMAC-SHA256 fingerprint of a file through the dynamically loaded crypto library
 * and returns it as base64 broken into lines. createFileHASH streams the file in fixed-size chunks
 * into the MAC, then hands the digest to base64Lines; every failure to open, load, initialise,
 * read or compute comes back as an error instead of a digest.
 */
#include "PackageFingerprint.h"

#include "DownloadTexts.h"
#include "base/Descriptor.h"
#include "kit/CryptoLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace update {
namespace {

using Pelkit::CryptoLibrary;

// The usual MIME base64 line length.
constexpr std::size_t kBase64LineLength = 76;

base::Error readFailure(int number) { return base::Error("Unable to read the file", numberedSystemError(number)); }

// Used only on what the loaded library made.
struct MacFree {
  // The library is known to be loaded here, since these deleters only run on objects it created.
  void operator()(EVP_MAC* mac) const { CryptoLibrary::get().value()->macFree(mac); }
};
struct MacContextFree {
  void operator()(EVP_MAC_CTX* context) const { CryptoLibrary::get().value()->macContextFree(context); }
};

}  // namespace

base::Result<std::string> base64Lines(std::string_view bytes) {
  const base::Result<const CryptoLibrary*> loaded = CryptoLibrary::get();
  if (!loaded) return loaded.error();
  const CryptoLibrary& crypto = **loaded;
  // Four characters per started group of three bytes, plus one for the terminating NUL the encoder
  // writes: a 32-byte digest needs 4*11+1 = 45 bytes and yields 44 characters.
  std::vector<unsigned char> encoded(4 * ((bytes.size() + 2) / 3) + 1);
  const int length = crypto.encodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
  const std::string_view text(reinterpret_cast<const char*>(encoded.data()), static_cast<std::size_t>(length));
  std::string lines;
  for (std::size_t start = 0; start < text.size(); start += kBase64LineLength) {
    // Lines are joined by CRLF with none after the last, so a 44-character digest stays one line.
    if (start > 0) lines += "\r\n";
    lines += text.substr(start, kBase64LineLength);
  }
  return lines;
}

base::Result<std::string> createFileHASH(const std::filesystem::path& file, std::string_view key) {
  const base::Descriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return readFailure(errno);

  const base::Result<const CryptoLibrary*> loaded = CryptoLibrary::get();
  if (!loaded) return base::Error("Unable to compute the fingerprint", loaded.error());
  const CryptoLibrary* crypto = *loaded;
  const std::unique_ptr<EVP_MAC, MacFree> mac(crypto->macFetch(nullptr, "HMAC", nullptr));
  // No context is made when the fetch failed, which the check below then reports.
  const std::unique_ptr<EVP_MAC_CTX, MacContextFree> context(mac ? crypto->macContextNew(mac.get()) : nullptr);
  // A writable array because the parameter constructor takes a non-const char pointer; the size 0
  // lets the library take the string's own length.
  char digestName[] = "SHA256";
  const OSSL_PARAM parameters[] = {crypto->paramUtf8String(OSSL_MAC_PARAM_DIGEST, digestName, 0), crypto->paramEnd()};
  if (!context || crypto->macInit(context.get(), reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                                  parameters) != 1) {
    return base::Error("Unable to compute the fingerprint: HMAC-SHA256 is not available.");
  }

  std::vector<unsigned char> chunk(kFingerprintChunkSize);
  for (;;) {
    const ssize_t got = ::read(in.get(), chunk.data(), chunk.size());
    if (got < 0) {
      // A read cut short by a signal is retried instead of failing the fingerprint.
      if (errno == EINTR) continue;
      return readFailure(errno);
    }
    if (got == 0) break;
    if (crypto->macUpdate(context.get(), chunk.data(), static_cast<std::size_t>(got)) != 1) {
      return base::Error("Unable to compute the fingerprint: HMAC-SHA256 failed.");
    }
  }
  // EVP_MAX_MD_SIZE bounds any digest; SHA-256 fills 32 bytes of it and reports that in length.
  unsigned char digest[EVP_MAX_MD_SIZE];
  std::size_t length = 0;
  if (crypto->macFinal(context.get(), digest, &length, sizeof digest) != 1) {
    return base::Error("Unable to compute the fingerprint: HMAC-SHA256 failed.");
  }
  return base64Lines(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace update
