// What a display change costs the running program: Skelby runs on the
// current X display with a display-layout file, which is replaced 200 times,
// the main display's width alternating so that the notch moves each time.
// After each change the benchmark waits until the notch is painted in its
// new place and the program is quiet again, then reads, per change: CPU
// time, wake-ups, X round trips and X window configurations (frame writes);
// and memory before the first change and after the last (it must not grow).
//
//   scripts/with-display --virtual build/bench/display_change_bench [changes]
#include "BuildPaths.h"
#include "DisplayLayoutFixture.h"
#include "LaunchedSkelby.h"
#include "ProcessReadings.h"
#include "ScreenGrab.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace skelby;

namespace {

constexpr int kNotchWidth = 117, kNotchHeight = 16;

// The main display 1920 or 1600 points wide at 3.2 points a millimetre, so
// that the notch keeps its size and is centred at 901 or 741.
std::string layout(int mainWidth) {
  const int mainHeight = mainWidth * 10 / 16;
  return R"({"displays": [
    {"frame": {"left": 0, "top": 0, "width": )" + std::to_string(mainWidth) + R"(, "height": )" +
         std::to_string(mainHeight) + R"(},
     "physicalSize": {"width": )" + std::to_string(mainWidth / 3.2) + R"(, "height": )" +
         std::to_string(mainHeight / 3.2) + R"(}, "menuBarHeight": 24,
     "vendorNumber": 4268, "modelNumber": 41154},
    {"frame": {"left": )" + std::to_string(mainWidth) + R"(, "top": 0, "width": 2560, "height": 1440},
     "backingScaleFactor": 2, "physicalSize": {"width": 597, "height": 336},
     "vendorNumber": 1552, "modelNumber": 44578}
  ]})";
}

int notchLeft(int mainWidth) { return (mainWidth - kNotchWidth) / 2; }

// Most of the notch's rectangle is black there (its corners are cut out).
bool notchAt(int left) {
  const int black = test::grabScreen(left, 0, kNotchWidth, kNotchHeight)
                        .count(left, 0, kNotchWidth, kNotchHeight, &test::isBlack);
  return black > kNotchWidth * kNotchHeight / 2;
}

// The layout replaced in one step, as the program expects.
void replaceLayout(const std::filesystem::path& file, const std::string& json) {
  const std::filesystem::path next = file.string() + ".next";
  {
    std::ofstream out(next, std::ios::trunc);
    out << json;
  }
  std::filesystem::rename(next, file);
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Until the program has used no CPU for 50 ms.
void waitUntilQuiet(pid_t pid) {
  double last = bench::cpuSeconds(pid);
  auto quietSince = std::chrono::steady_clock::now();
  while (since(quietSince) < 0.05) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const double now = bench::cpuSeconds(pid);
    if (now != last) {
      last = now;
      quietSince = std::chrono::steady_clock::now();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<int> count =
      bench::countArgument(argc, argv, 200, "display_change_bench [changes, 200 unless given]");
  if (!count) return 2;
  const int changes = *count;
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "skelby-display-change-bench";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  launch::WhiteRootWindow white;
  bench::RoundTripCounter counter(root / "round-trips");
  launch::LaunchedSkelby app(build::appExecutable, root / "run", layout(1920),
                             {launch::integerSetting("showPrefsOnLaunch", 1)}, true, counter.environment());
  const std::filesystem::path layoutFile = root / "run" / "layout.json";

  while (app.running() && !notchAt(notchLeft(1920))) {
    if (since(app.started()) > 30) {
      std::fprintf(stderr, "the notch never appeared:\n%s\n", app.errorOutput().c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  waitUntilQuiet(app.pid());

  const bench::Memory before = bench::memory(app.pid());
  const double cpuBefore = bench::cpuSeconds(app.pid());
  const long wakeUpsBefore = app.wakeUps(), mainWakeUpsBefore = app.mainThreadWakeUps();
  const long roundTripsBefore = counter.roundTrips(), configurationsBefore = counter.windowConfigurations();
  std::vector<double> cpuPerChangeMs;
  for (int change = 0; change < changes; ++change) {
    const int width = change % 2 == 0 ? 1600 : 1920;
    const double cpu = bench::cpuSeconds(app.pid());
    replaceLayout(layoutFile, layout(width));
    const auto changed = std::chrono::steady_clock::now();
    while (!notchAt(notchLeft(width))) {
      if (!app.running() || since(changed) > 10) {
        std::fprintf(stderr, "change %d: the notch did not move to %d:\n%s\n", change + 1, notchLeft(width),
                     app.errorOutput().c_str());
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    waitUntilQuiet(app.pid());
    cpuPerChangeMs.push_back((bench::cpuSeconds(app.pid()) - cpu) * 1000);
  }
  const bench::Memory after = bench::memory(app.pid());
  const double perChange = 1.0 / changes;
  const bench::Spread cpu = bench::spreadOf(cpuPerChangeMs);
  std::printf("%d display changes, each answered by one refit of the notch:\n", changes);
  std::printf("  CPU per change: min %.2f  median %.2f  max %.2f ms (mean %.2f ms)\n", cpu.min, cpu.median, cpu.max,
              (bench::cpuSeconds(app.pid()) - cpuBefore) * 1000 * perChange);
  std::printf("  wake-ups per change: %.1f (%.1f on the main thread)\n",
              static_cast<double>(app.wakeUps() - wakeUpsBefore) * perChange,
              static_cast<double>(app.mainThreadWakeUps() - mainWakeUpsBefore) * perChange);
  std::printf("  X round trips per change: %.1f; X window configurations per change: %.1f\n",
              static_cast<double>(counter.roundTrips() - roundTripsBefore) * perChange,
              static_cast<double>(counter.windowConfigurations() - configurationsBefore) * perChange);
  std::printf("  memory before: %ld KiB resident, %ld KiB proportional; after: %ld KiB resident, %ld KiB "
              "proportional (%+ld KiB resident)\n",
              before.residentKiB, before.proportionalKiB, after.residentKiB, after.proportionalKiB,
              after.residentKiB - before.residentKiB);
  app.terminate(std::chrono::seconds(5));
  std::filesystem::remove_all(root);
  return 0;
}
