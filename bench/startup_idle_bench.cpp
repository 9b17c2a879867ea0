// Start-up and idle cost of the program as a user runs it: the time from
// process start until the notch's first paint is on the screen, and the CPU
// time and wake-ups of 10 s of idle after the notch has slid in.
#include "DisplayLayoutFixture.h"
#include "LaunchedSkelby.h"
#include "ScreenGrab.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

using namespace skelby;

namespace {

// Display 1 of the two-display layout: the notch is 117 x 16 at (901, 0).
constexpr int kLeft = 901, kWidth = 117, kHeight = 16;
constexpr int kRuns = 5;

int blackAtNotch() { return test::grabScreen(kLeft, 0, kWidth, kHeight).count(kLeft, 0, kWidth, kHeight, &test::isBlack); }

}  // namespace

int main() {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "skelby-bench";
  double firstPaint[kRuns] = {}, fullyIn[kRuns] = {};
  for (int run = 0; run < kRuns; ++run) {
    std::filesystem::remove_all(root);
    launch::WhiteRootWindow white;
    launch::LaunchedSkelby app(SKELBY_APP_EXECUTABLE, root, test::kTwoDisplayLayout, {});
    bool painted = false;
    int lastCount = -1, stable = 0;
    while (app.running()) {
      const int count = blackAtNotch();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - app.started()).count();
      if (!painted && count > 0) {
        painted = true;
        firstPaint[run] = seconds;
      }
      stable = (painted && count == lastCount) ? stable + 1 : 0;
      lastCount = count;
      if (stable == 20) {  // unchanged for about 40 ms: the slide has ended
        fullyIn[run] = seconds;
        break;
      }
      if (seconds > 30) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!painted) {
      std::fprintf(stderr, "the notch never appeared:\n%s\n", app.errorOutput().c_str());
      return 1;
    }
    std::printf("run %d: first paint of the notch %.0f ms after process start, slide over by %.0f ms\n", run + 1,
                firstPaint[run] * 1000, fullyIn[run] * 1000);
    if (run + 1 < kRuns) continue;

    // Settle: the last paint's window shape is applied just after the slide.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double cpuBefore = app.cpuSeconds();
    const long wakeUpsBefore = app.wakeUps();
    const long mainWakeUpsBefore = app.mainThreadWakeUps();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    std::printf("idle for 10 s after the slide: %.3f s of CPU time, %ld wake-ups (all threads), %ld of them on the "
                "main thread (the program's own timers, X events and GNUstep's messages)\n",
                app.cpuSeconds() - cpuBefore, app.wakeUps() - wakeUpsBefore,
                app.mainThreadWakeUps() - mainWakeUpsBefore);
  }
  double sum = 0;
  for (double t : firstPaint) sum += t;
  std::printf("mean time to first paint over %d launches: %.0f ms\n", kRuns, sum / kRuns * 1000);
  std::filesystem::remove_all(root);
  return 0;
}
