// skelby-publisher: what a publisher runs to ship a release.
//
//   skelby-publisher sign KEY.pem FEED.json SIGNED.ysuf
//       signs the feed with the private RSA key and writes the signed feed
//   skelby-publisher public-key KEY.pem
//       prints the public key as the application's bundle resource holds it
//   skelby-publisher fingerprint PACKAGE [KEY-TEXT]
//       prints the package's fingerprint, the release's "h" (keyed with the
//       engine's default fingerprint key, or the one given)
//
// The private key stays with the publisher: nothing here stores or prints it.
#include "FeedSigning.h"
#include "update/install/PackageFingerprint.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: skelby-publisher sign KEY.pem FEED.json SIGNED.ysuf\n"
    "       skelby-publisher public-key KEY.pem\n"
    "       skelby-publisher fingerprint PACKAGE [KEY-TEXT]\n";

update::Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return update::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const update::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

update::publisher::SigningKey readKey(const std::string& path) {
  const update::Bytes pem = readFile(path);
  return update::publisher::SigningKey::fromPem(std::string(pem.begin(), pem.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "sign" && argc == 5) {
      writeFile(argv[4], update::publisher::signedPayload(readKey(argv[2]), readFile(argv[3])));
    } else if (command == "public-key" && argc == 3) {
      std::printf("%s\n", readKey(argv[2]).publicKeyHex().c_str());
    } else if (command == "fingerprint" && (argc == 3 || argc == 4)) {
      const base::Result<std::string> fingerprint =
          update::createFileHASH(argv[2], argc == 4 ? std::string_view(argv[3]) : update::kPackageFingerprintKey);
      if (!fingerprint) throw std::runtime_error(fingerprint.error().text());
      std::printf("%s\n", fingerprint->c_str());
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "skelby-publisher: %s\n", error.what());
    return 1;
  }
  return 0;
}
