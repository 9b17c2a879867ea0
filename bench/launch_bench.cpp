// Launch to first paint, side by side with the floor of this platform: Skelby
// and bare_window (the least a GNUstep program does to show a painted
// window) are launched in turn, interleaved, on the current X display. For
// each: the time from process start until black is on the screen where the
// window goes (the notch's first frame of its slide), the CPU time and X
// round trips spent by then, memory once settled, and, after the last
// launch of each, 10 s of idle (CPU and wake-ups).
//
// Skelby runs with "showPrefsOnLaunch" at 1 so that what is measured is the
// notch's own start-up, whatever windows later join it at launch.
//
//   scripts/with-display --virtual build/bench/launch_bench [launches]
#include "DisplayLayoutFixture.h"
#include "LaunchedSkelby.h"
#include "ProcessReadings.h"
#include "ScreenGrab.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace skelby;

namespace {

// Display 1 of the two-display layout: the notch is 117 x 16 at (901, 0).
constexpr int kLeft = 901, kWidth = 117, kHeight = 16;

struct Program {
  const char* name = "";
  std::filesystem::path executable;
  std::vector<launch::Setting> settings;
  launch::Environment environment;
  std::vector<double> firstPaintMs, cpuMs, roundTrips, residentKiB, proportionalKiB;
  double idleCpuMs = 0;
  long idleWakeUps = 0, idleMainWakeUps = 0;
};

int blackAtWindow() {
  return test::grabScreen(kLeft, 0, kWidth, kHeight).count(kLeft, 0, kWidth, kHeight, &test::isBlack);
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One launch; the idle figures too when `idle` is set. False when the window
// never appeared.
bool launchOnce(Program& program, bool idle) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "skelby-launch-bench";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  launch::WhiteRootWindow white;
  bench::RoundTripCounter counter(root / "round-trips");
  launch::Environment environment = program.environment;
  for (const auto& variable : counter.environment()) environment.push_back(variable);
  launch::LaunchedSkelby app(program.executable, root / "run", test::kTwoDisplayLayout, program.settings, true,
                             environment);
  while (app.running() && since(app.started()) < 30000) {
    if (blackAtWindow() > 0) {
      program.firstPaintMs.push_back(since(app.started()));
      program.cpuMs.push_back(bench::cpuSeconds(app.pid()) * 1000);
      program.roundTrips.push_back(static_cast<double>(counter.roundTrips()));
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (program.firstPaintMs.empty() || !app.running()) {
    std::fprintf(stderr, "%s never painted its window:\n%s\n", program.name, app.errorOutput().c_str());
    return false;
  }
  // Settled: the slide is over and the window's shape applied.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const bench::Memory memory = bench::memory(app.pid());
  program.residentKiB.push_back(static_cast<double>(memory.residentKiB));
  program.proportionalKiB.push_back(static_cast<double>(memory.proportionalKiB));
  if (idle) {
    const double cpu = bench::cpuSeconds(app.pid());
    const long wakeUps = app.wakeUps(), mainWakeUps = app.mainThreadWakeUps();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    program.idleCpuMs = (bench::cpuSeconds(app.pid()) - cpu) * 1000;
    program.idleWakeUps = app.wakeUps() - wakeUps;
    program.idleMainWakeUps = app.mainThreadWakeUps() - mainWakeUps;
  }
  std::filesystem::remove_all(root);
  return true;
}

void printSpread(const char* what, const Program& program, const std::vector<double>& values, const char* unit) {
  const bench::Spread s = bench::spreadOf(values);
  std::printf("  %-12s %-28s min %8.1f  median %8.1f  max %8.1f %s\n", program.name, what, s.min, s.median, s.max,
              unit);
}

double ratioOfMedians(const std::vector<double>& ours, const std::vector<double>& floor) {
  return bench::spreadOf(ours).median / bench::spreadOf(floor).median;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<int> count = bench::countArgument(argc, argv, 10, "launch_bench [launches, 10 unless given]");
  if (!count) return 2;
  const int launches = *count;
  Program skelby;
  skelby.name = "Skelby";
  skelby.executable = SKELBY_APP_EXECUTABLE;
  skelby.settings = {launch::integerSetting("showPrefsOnLaunch", 1)};
  Program bare;
  bare.name = "bare_window";
  bare.executable = BARE_WINDOW_EXECUTABLE;
  bare.environment = {{"BARE_WINDOW_RECT", std::to_string(kLeft) + ",0," + std::to_string(kWidth) + "," +
                                               std::to_string(kHeight)}};

  for (int run = 0; run < launches; ++run) {
    // Each goes first in every other round, so that neither always meets
    // the caches and the X server as the other left them.
    Program* order[2] = {&skelby, &bare};
    if (run % 2 == 1) std::swap(order[0], order[1]);
    for (Program* program : order) {
      if (!launchOnce(*program, run + 1 == launches)) return 1;
    }
    std::printf("launch %d: first paint Skelby %.0f ms, bare window %.0f ms\n", run + 1, skelby.firstPaintMs.back(),
                bare.firstPaintMs.back());
    std::fflush(stdout);
  }

  std::printf("\n%d launches each, interleaved:\n", launches);
  for (const Program* program : {&skelby, &bare}) {
    printSpread("first paint", *program, program->firstPaintMs, "ms after process start");
    printSpread("CPU to first paint", *program, program->cpuMs, "ms");
    printSpread("X round trips to paint", *program, program->roundTrips, "");
    printSpread("resident memory settled", *program, program->residentKiB, "KiB");
    printSpread("proportional memory", *program, program->proportionalKiB, "KiB");
    std::printf("  %-12s idle 10 s after the last launch: %.1f ms CPU, %ld wake-ups (%ld on the main thread)\n",
                program->name, program->idleCpuMs, program->idleWakeUps, program->idleMainWakeUps);
  }
  std::printf("\nratio of medians, Skelby / bare window: first paint %.2f, CPU %.2f, resident memory %.2f, "
              "proportional memory %.2f\n",
              ratioOfMedians(skelby.firstPaintMs, bare.firstPaintMs), ratioOfMedians(skelby.cpuMs, bare.cpuMs),
              ratioOfMedians(skelby.residentKiB, bare.residentKiB),
              ratioOfMedians(skelby.proportionalKiB, bare.proportionalKiB));
  return 0;
}
