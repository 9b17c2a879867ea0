// The damaged-settings recovery on the largest settings files it reads: the
// time it takes (the check, and the salvage of a damaged file) and the memory
// it needs (the peak resident size it adds), each case in a process of its own.
//
//   build/bench/settings_repair_bench [runs]

#include "IsolatedSettings.h"
#include "macos/DamagedSettings.h"

#include <sys/resource.h>
#include <sys/wait.h>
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

constexpr const char* kDomain = "settings-repair-bench";
constexpr std::size_t kLargest = (std::size_t{8} << 20) - 4096;  // just under the limit

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const std::string kTail = "</dict>\n</plist>\n";

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Short settings up to `size` bytes, as a real file holds them.
std::string shortSettings(std::size_t size) {
  std::string text = kHead;
  for (std::size_t i = 0; text.size() < size; ++i) {
    text += "<key>setting" + std::to_string(i) + "</key>\n<integer>" + std::to_string(i) + "</integer>\n";
  }
  return text;
}

struct Case {
  const char* what;
  std::string (*make)();
};

const Case kCases[] = {
    {"sound, short settings (the check alone)", [] { return shortSettings(kLargest - kTail.size()) + kTail; }},
    {"short settings, cut at the end", [] { return shortSettings(kLargest).substr(0, kLargest); }},
    {"short settings, garbled a third in",
     [] {
       std::string text = shortSettings(kLargest - kTail.size()) + kTail;
       const std::size_t third = text.find("<integer>", text.size() / 3);
       text.replace(third, 9, "<intger>");
       return text;
     }},
    {"one long text, cut inside it",
     [] { return kHead + "<key>a</key>\n<integer>1</integer>\n<key>long</key>\n<string>" + std::string(kLargest, 'x'); }},
    {"short settings nested in one entry, cut",
     [] { return kHead + "<key>a</key>\n<integer>1</integer>\n<key>nested</key>\n<dict>\n" + shortSettings(kLargest).substr(kHead.size()); }},
};

// In a child process: repairs the file once; prints the seconds and the peak
// resident size it added.
void measureOnce(const std::filesystem::path& folder, const std::string& text) {
  const std::filesystem::path file = folder / (std::string(kDomain) + ".plist");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(file, std::ios::binary) << text;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    const long before = peakResidentKilobytes();
    const auto start = Clock::now();
    const auto repair = macos::repairDamagedSettingsFile(folder, kDomain, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("  %6.3f s  +%6ld KB  %s\n", seconds, peakResidentKilobytes() - before,
                !repair   ? ("left alone: " + repair.error().text()).c_str()
                : *repair ? (std::to_string((*repair)->carriedOver) + " settings carried over").c_str()
                          : "sound");
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (!skelby::test::startIsolated(argv)) return 1;
  skelby::test::IsolatedSettings isolated;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  for (const Case& c : kCases) {
    std::string text = c.make();
    std::printf("%s (%.1f MiB)\n", c.what, static_cast<double>(text.size()) / (1 << 20));
    for (int run = 0; run < runs; ++run) measureOnce(isolated.root() / "bench", text);
  }
  return 0;
}
