// Launch to first paint, side by side with the floor of this platform:
// bare_window (the least a GNUstep program does to show a painted window),
// Skelby showing the notch alone ("showPrefsOnLaunch" at 1) and Skelby as
// users get it by default (the notch, then the preferences window) are
// launched in turn, interleaved, on the current X display. For each: the
// time from process start until black is on the screen where the window goes
// (the notch's first frame of its slide), the CPU time and X round trips
// spent by then; for the default launch also the time and CPU until the
// preferences window first looks as it does once settled; the wake-ups while
// settling, memory once settled and, after the last launch of each, 30 s of
// idle (CPU and wake-ups). The update engine's weekly check is not due in
// either launch (checked just now), so no feed is fetched.
//
// CPU to the first paint is read two ways, the same for every program:
// - at the paint's flush: the round-trip counter preloaded into the program
//   records the process's CPU time each time it hands requests to the X
//   server. The paint reached the server in a flush begun before the reply
//   of the first screen grab that showed black; the figure is the CPU at the
//   last flush begun by then. It is never below the CPU at the paint's own
//   flush, and exceeds it only by what the program did up to its last flush
//   within the last polling step (1 ms of sleep and a grab, longer on a
//   loaded machine): a program that goes on working after its paint
//   (Skelby builds its menu bar, then the preferences window) is charged
//   at most that step, one that idles (the bare window) nothing more.
//   "flushes around the paint" counts the flushes begun from the grab
//   before (no black yet) until that reply: the paint's flush is one of
//   them unless the server was behind, so 1 means the reading is the
//   paint's own, and "CPU among those flushes" (first to last) bounds what
//   the reading may count after the paint.
// - when seen: the CPU read from outside once the grab has shown black, as
//   this benchmark did first. It also counts the whole polling latency and
//   the reading itself: a program that goes on working is charged for it,
//   one that idles is not.
//
//   scripts/with-display --virtual build/bench/launch_bench [launches]
#include "BenchSettings.h"
#include "BuildPaths.h"
#include "DisplayLayoutFixture.h"
#include "LaunchedSkelby.h"
#include "ProcessReadings.h"
#include "ScreenGrab.h"
#include "XWindows.h"
#include "base/WholeFile.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace skelby;

namespace {

// Display 1 of the two-display layout: the notch is 117 x 16 at (901, 0).
constexpr int kLeft = 901, kWidth = 117, kHeight = 16;
constexpr const char* kPreferencesWindowName = "Skelby Preferences";
// From the first paint until memory is read: the launch's own work is over.
constexpr auto kSettling = std::chrono::seconds(5);
constexpr auto kIdle = std::chrono::seconds(30);

struct Program {
  const char* name = "";
  std::filesystem::path executable;
  std::vector<launch::Setting> settings;
  launch::Environment environment;
  bool opensPreferences = false;
  std::vector<double> firstPaintMs, cpuMs, cpuSeenMs, flushesAroundPaint, cpuAroundPaintMs, roundTrips,
      preferencesPaintMs, preferencesCpuMs, settlingWakeUps, residentKiB, proportionalKiB, anonymousKiB;
  double idleCpuMs = 0;
  long idleWakeUps = 0, idleMainWakeUps = 0;
};

int blackAtWindow() {
  return test::grabScreen(kLeft, 0, kWidth, kHeight).count(kLeft, 0, kWidth, kHeight, &test::isBlack);
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// What the preferences window shows, as one number (FNV-1a of its pixels);
// none while it is not on the screen.
std::optional<std::uint64_t> preferencesLook() {
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    if (window.name != kPreferencesWindowName) continue;
    const test::ScreenImage image = test::grabScreen(window.left, window.top, window.width, window.height);
    std::uint64_t hash = 14695981039346656037ULL;
    for (int y = window.top; y < window.top + window.height; ++y) {
      for (int x = window.left; x < window.left + window.width; ++x) {
        const test::Pixel p = image.at(x, y);
        for (std::uint8_t channel : {p.red, p.green, p.blue}) hash = (hash ^ channel) * 1099511628211ULL;
      }
    }
    return hash;
  }
  return std::nullopt;
}

// Follows the preferences window from the notch's first paint until it has
// looked the same for a second: the time and CPU at which it first looked
// as it does then. False when it never appeared or never settled.
bool followPreferencesWindow(Program& program, const launch::LaunchedSkelby& app) {
  struct Sample {
    double ms, cpuMs;
    std::uint64_t look;
  };
  std::vector<Sample> samples;
  while (app.running() && since(app.started()) < 30000) {
    const std::optional<std::uint64_t> look = preferencesLook();
    if (look) {
      samples.push_back({since(app.started()), bench::cpuSeconds(app.pid()) * 1000, *look});
      if (samples.back().ms - samples.front().ms > 1000) {
        const Sample& last = samples.back();
        std::size_t first = samples.size() - 1;
        while (first > 0 && samples[first - 1].look == last.look) --first;
        if (last.ms - samples[first].ms >= 1000) {
          program.preferencesPaintMs.push_back(samples[first].ms);
          program.preferencesCpuMs.push_back(samples[first].cpuMs);
          return true;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// One launch; the idle figures too when `idle` is set. False when a window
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
  const std::size_t painted = program.firstPaintMs.size();
  std::chrono::steady_clock::time_point previousGrab = app.started();
  while (app.running() && since(app.started()) < 30000) {
    const auto grab = std::chrono::steady_clock::now();
    if (blackAtWindow() > 0) {
      const auto seen = std::chrono::steady_clock::now();
      program.firstPaintMs.push_back(since(app.started()));
      program.cpuSeenMs.push_back(bench::cpuSeconds(app.pid()) * 1000);
      program.roundTrips.push_back(static_cast<double>(counter.roundTrips()));
      const std::optional<bench::RoundTripCounter::Flush> paintFlush = counter.lastFlushBefore(seen);
      if (!paintFlush) {
        std::fprintf(stderr, "%s painted without a recorded flush of its requests\n", program.name);
        return false;
      }
      program.cpuMs.push_back(paintFlush->cpuSeconds * 1000);
      const std::vector<bench::RoundTripCounter::Flush> around = counter.flushesBetween(previousGrab, seen);
      program.flushesAroundPaint.push_back(static_cast<double>(around.size()));
      program.cpuAroundPaintMs.push_back(
          around.empty() ? 0 : (around.back().cpuSeconds - around.front().cpuSeconds) * 1000);
      break;
    }
    previousGrab = grab;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (program.firstPaintMs.size() == painted || !app.running()) {
    std::fprintf(stderr, "%s never painted its window:\n%s\n", program.name, app.errorOutput().c_str());
    return false;
  }
  const auto firstPaint = std::chrono::steady_clock::now();
  const long wakeUpsAtPaint = app.wakeUps();
  if (program.opensPreferences && !followPreferencesWindow(program, app)) {
    std::fprintf(stderr, "%s never settled its preferences window:\n%s\n", program.name, app.errorOutput().c_str());
    return false;
  }
  // Settled: the slide is over, the window's shape applied, the launch's
  // deferred work done.
  std::this_thread::sleep_until(firstPaint + kSettling);
  program.settlingWakeUps.push_back(static_cast<double>(app.wakeUps() - wakeUpsAtPaint));
  const bench::Memory memory = bench::memory(app.pid());
  program.residentKiB.push_back(static_cast<double>(memory.residentKiB));
  program.proportionalKiB.push_back(static_cast<double>(memory.proportionalKiB));
  program.anonymousKiB.push_back(static_cast<double>(memory.anonymousKiB));
  if (idle) {
    const double cpu = bench::cpuSeconds(app.pid());
    const long wakeUps = app.wakeUps(), mainWakeUps = app.mainThreadWakeUps();
    std::this_thread::sleep_for(kIdle);
    program.idleCpuMs = (bench::cpuSeconds(app.pid()) - cpu) * 1000;
    program.idleWakeUps = app.wakeUps() - wakeUps;
    program.idleMainWakeUps = app.mainThreadWakeUps() - mainWakeUps;
  }
  std::filesystem::remove_all(root);
  return true;
}

void printSpread(const char* what, const Program& program, const std::vector<double>& values, const char* unit) {
  if (values.empty()) return;
  const bench::Spread s = bench::spreadOf(values);
  std::printf("  %-14s %-30s min %8.1f  median %8.1f  max %8.1f %s\n", program.name, what, s.min, s.median, s.max,
              unit);
}

double ratioOfMedians(const std::vector<double>& ours, const std::vector<double>& floor) {
  return bench::spreadOf(ours).median / bench::spreadOf(floor).median;
}

void printRatios(const Program& ours, const Program& bare) {
  std::printf("  %-14s first paint %.2f, CPU to first paint %.2f at the paint's flush (%.2f when seen), resident "
              "memory %.2f, proportional %.2f, anonymous %.2f\n",
              ours.name, ratioOfMedians(ours.firstPaintMs, bare.firstPaintMs), ratioOfMedians(ours.cpuMs, bare.cpuMs),
              ratioOfMedians(ours.cpuSeenMs, bare.cpuSeenMs), ratioOfMedians(ours.residentKiB, bare.residentKiB),
              ratioOfMedians(ours.proportionalKiB, bare.proportionalKiB),
              ratioOfMedians(ours.anonymousKiB, bare.anonymousKiB));
  // The least disturbed launch of each: on a loaded machine the medians
  // move with the load (the same build has given 1.0 and 1.2), the
  // minimums much less.
  std::printf("  %-14s CPU to first paint at the paint's flush, ratio of the minimums %.2f\n", ours.name,
              bench::spreadOf(ours.cpuMs).min / bench::spreadOf(bare.cpuMs).min);
  if (ours.opensPreferences) {
    std::printf("  %-14s preferences window drawn %.2f, CPU to it %.2f (against the bare window's first paint)\n",
                ours.name, ratioOfMedians(ours.preferencesPaintMs, bare.firstPaintMs),
                ratioOfMedians(ours.preferencesCpuMs, bare.cpuMs));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<int> count = bench::countArgument(argc, argv, 10, "launch_bench [launches, 10 unless given]");
  if (!count) return 2;
  const int launches = *count;
  Program notchOnly;
  notchOnly.name = "notch alone";
  notchOnly.executable = build::appExecutable;
  notchOnly.settings = {launch::integerSetting("showPrefsOnLaunch", 1), bench::updateCheckedJustNow()};
  // Nothing the user chose is stored: the notch, then the preferences
  // window, as a new user gets them.
  Program byDefault;
  byDefault.name = "default";
  byDefault.executable = build::appExecutable;
  byDefault.settings = {bench::updateCheckedJustNow()};
  byDefault.opensPreferences = true;
  Program bare;
  bare.name = "bare_window";
  bare.executable = build::bareWindowExecutable;
  bare.environment = {{"BARE_WINDOW_RECT", std::to_string(kLeft) + ",0," + std::to_string(kWidth) + "," +
                                               std::to_string(kHeight)}};

  std::printf("load average at the start: %s", base::systemFileText("/proc/loadavg").c_str());
  Program* const programs[3] = {&bare, &notchOnly, &byDefault};
  for (int run = 0; run < launches; ++run) {
    // Each takes every place in turn, so that none always meets the caches
    // and the X server as another left them.
    for (int place = 0; place < 3; ++place) {
      if (!launchOnce(*programs[(run + place) % 3], run + 1 == launches)) return 1;
    }
    std::printf("launch %d: first paint bare window %.0f ms, notch alone %.0f ms, default %.0f ms (preferences "
                "window %.0f ms)\n",
                run + 1, bare.firstPaintMs.back(), notchOnly.firstPaintMs.back(), byDefault.firstPaintMs.back(),
                byDefault.preferencesPaintMs.back());
    std::fflush(stdout);
  }

  std::printf("\n%d launches each, interleaved; load average at the end: %s", launches,
              base::systemFileText("/proc/loadavg").c_str());
  for (const Program* program : programs) {
    printSpread("first paint", *program, program->firstPaintMs, "ms after process start");
    printSpread("CPU to paint, at its flush", *program, program->cpuMs, "ms");
    printSpread("CPU to paint, when seen", *program, program->cpuSeenMs, "ms");
    printSpread("flushes around the paint", *program, program->flushesAroundPaint, "");
    printSpread("CPU among those flushes", *program, program->cpuAroundPaintMs, "ms (first to last)");
    printSpread("X round trips to paint", *program, program->roundTrips, "");
    printSpread("preferences window drawn", *program, program->preferencesPaintMs, "ms after process start");
    printSpread("CPU to preferences drawn", *program, program->preferencesCpuMs, "ms");
    printSpread("wake-ups in 5 s after paint", *program, program->settlingWakeUps, "");
    printSpread("resident memory settled", *program, program->residentKiB, "KiB");
    printSpread("proportional memory", *program, program->proportionalKiB, "KiB");
    printSpread("anonymous memory", *program, program->anonymousKiB, "KiB");
    std::printf("  %-14s idle 30 s after the last launch: %.1f ms CPU, %ld wake-ups (%ld on the main thread)\n",
                program->name, program->idleCpuMs, program->idleWakeUps, program->idleMainWakeUps);
  }
  std::printf("\nratios against the bare window, of medians unless said:\n");
  printRatios(notchOnly, bare);
  printRatios(byDefault, bare);
  return 0;
}
