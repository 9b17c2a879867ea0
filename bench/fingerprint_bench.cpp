// The keyed fingerprint of a large package: the engine's streamed HMAC-SHA256
// against OpenSSL's command line over the same file in the same run, and the
// memory the engine needs for it (the process's peak resident size before
// and after).
//
//   build/bench/fingerprint_bench [megabytes] [runs]

#include "update/engine/PackageFingerprint.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("fingerprint_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path package = folder / "package.deb";
  writePackage(package, megabytes);
  const std::string key(update::kPackageFingerprintKey);

  // Loads libcrypto before the memory reading, so only the hashing counts.
  (void)update::createFileHASH(package.parent_path() / "missing", key);
  (void)update::base64Lines("x");
  const long before = peakResidentKilobytes();
  std::vector<double> engine;
  std::vector<double> openssl;
  std::string engineText;
  std::string opensslText;
  for (int i = 0; i < runs; ++i) {
    Clock::time_point start = Clock::now();
    engineText = update::createFileHASH(package, key).valueOr(std::string("failed"));
    engine.push_back(secondsSince(start));
    start = Clock::now();
    opensslText = run("openssl dgst -sha256 -hmac '" + key + "' -binary '" + package.string() + "' | base64 -w0");
    openssl.push_back(secondsSince(start));
  }
  const long after = peakResidentKilobytes();
  std::filesystem::remove_all(folder);

  std::printf("package: %zu MB, %d runs\n", megabytes, runs);
  std::printf("engine  createFileHASH: median %.3f s (%.0f MB/s)  %s\n", median(engine),
              static_cast<double>(megabytes) / median(engine), engineText.c_str());
  std::printf("openssl dgst -hmac:     median %.3f s (%.0f MB/s)  %s\n", median(openssl),
              static_cast<double>(megabytes) / median(openssl), opensslText.c_str());
  std::printf("same fingerprint: %s\n", engineText == opensslText ? "yes" : "NO");
  std::printf("peak resident size: %ld KB before, %ld KB after hashing (%ld KB more)\n", before, after,
              after - before);
  return engineText == opensslText ? 0 : 1;
}
