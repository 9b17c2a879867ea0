// The keyed fingerprint of a large package: the engine's streamed HMAC-SHA256
// against OpenSSL over the same file in the same run, measured the same way on
// both sides: in this process (the engine's createFileHASH against a plain
// read loop into OpenSSL's own HMAC, linked), and as processes (the
// publisher's `skelby-publisher fingerprint`, which runs the engine's code,
// against `openssl dgst -sha256 -hmac`, each started through the shell and
// read from a pipe). The order alternates from run to run. And the memory the
// engine needs for it (the process's peak resident size before and after).
//
//   build/bench/fingerprint_bench [megabytes] [runs]

#include "BuildPaths.h"
#include "update/install/PackageFingerprint.h"

#include <fcntl.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The process's peak resident size since the last reset (VmHWM).
long peakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// From here the peak is the present size: what wrote the package is not counted.
void resetPeakResidentSize() { std::ofstream("/proc/self/clear_refs") << "5"; }

void writePackage(const std::filesystem::path& file, std::size_t megabytes) {
  std::ofstream out(file, std::ios::binary);
  std::vector<char> block(1 << 20);
  for (std::size_t m = 0; m < megabytes; ++m) {
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131 + m * 7) % 251);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

std::string run(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// OpenSSL's HMAC-SHA256 over the file, read as the engine reads it.
std::string opensslInProcess(const std::filesystem::path& file, const std::string& key) {
  const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return "failed";
  const std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr), &EVP_MAC_free);
  const std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(EVP_MAC_CTX_new(mac.get()),
                                                                          &EVP_MAC_CTX_free);
  char digestName[] = "SHA256";
  const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                                   OSSL_PARAM_construct_end()};
  EVP_MAC_init(context.get(), reinterpret_cast<const unsigned char*>(key.data()), key.size(), parameters);
  std::vector<unsigned char> chunk(update::kFingerprintChunkSize);
  for (ssize_t got; (got = ::read(in, chunk.data(), chunk.size())) > 0;) {
    EVP_MAC_update(context.get(), chunk.data(), static_cast<std::size_t>(got));
  }
  ::close(in);
  unsigned char digest[EVP_MAX_MD_SIZE];
  std::size_t length = 0;
  EVP_MAC_final(context.get(), digest, &length, sizeof digest);
  return update::base64Lines(std::string_view(reinterpret_cast<const char*>(digest), length));
}

// "HMAC-SHA2-256(FILE)= 3fa0..." as the engine writes it (base64).
std::string fromOpensslHex(const std::string& line) {
  const std::size_t start = line.rfind(' ');
  if (start == std::string::npos) return "failed";
  std::string bytes;
  for (std::size_t i = start + 1; i + 1 < line.size(); i += 2) {
    bytes += static_cast<char>(std::strtoul(line.substr(i, 2).c_str(), nullptr, 16));
  }
  return update::base64Lines(bytes);
}

struct Side {
  const char* name;
  std::function<std::string()> fingerprint;
  std::vector<double> seconds;
  std::string text;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Runs both sides `runs` times, alternating which goes first.
void measure(Side& first, Side& second, int runs) {
  for (int i = 0; i < runs; ++i) {
    for (Side* side : i % 2 == 0 ? std::vector<Side*>{&first, &second} : std::vector<Side*>{&second, &first}) {
      const Clock::time_point start = Clock::now();
      side->text = side->fingerprint();
      side->seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
}

void report(const char* how, const Side& engine, const Side& openssl, std::size_t megabytes) {
  std::printf("%s:\n", how);
  for (const Side* side : {&engine, &openssl}) {
    std::printf("  %-32s median %.3f s (%4.0f MB/s)  %s\n", side->name, median(side->seconds),
                static_cast<double>(megabytes) / median(side->seconds), side->text.c_str());
  }
  std::printf("  engine / openssl: %.2f; same fingerprint: %s\n", median(engine.seconds) / median(openssl.seconds),
              engine.text == openssl.text ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("fingerprint_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path package = folder / "package.deb";
  writePackage(package, megabytes);
  const std::string key(update::kPackageFingerprintKey);
  const std::string quotedPackage = "'" + package.string() + "'";

  // Loads libcrypto and its HMAC before the memory reading, so only what the
  // package's size asks counts.
  const std::filesystem::path small = folder / "small.deb";
  writePackage(small, 1);
  (void)update::createFileHASH(small, key);
  (void)opensslInProcess(small, key);
  // The engine's memory: the peak of one fingerprint, before the reference's own buffers.
  resetPeakResidentSize();
  const long before = peakResidentKilobytes();
  (void)update::createFileHASH(package, key);
  const long after = peakResidentKilobytes();

  Side engine{"engine createFileHASH", [&] { return update::createFileHASH(package, key).valueOr(std::string("failed")); }};
  Side openssl{"OpenSSL EVP_MAC, same reads", [&] { return opensslInProcess(package, key); }};
  measure(engine, openssl, runs);

  Side publisher{"skelby-publisher fingerprint", [&] {
                   return run("'" + std::string(skelby::build::publisherTool) + "' fingerprint " + quotedPackage);
                 }};
  Side dgst{"openssl dgst -sha256 -hmac", [&] {
              return fromOpensslHex(run("openssl dgst -sha256 -hmac '" + key + "' " + quotedPackage));
            }};
  measure(publisher, dgst, runs);
  std::filesystem::remove_all(folder);

  std::printf("package: %zu MB, %d runs of each\n", megabytes, runs);
  report("in this process", engine, openssl, megabytes);
  report("as processes", publisher, dgst, megabytes);
  std::printf("peak resident size: %ld KB before, %ld KB after the engine's hashing (%ld KB more)\n", before,
              after, after - before);
  const bool same = engine.text == openssl.text && publisher.text == dgst.text && engine.text == publisher.text;
  return same ? 0 : 1;
}
