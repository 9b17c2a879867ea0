// What the notch's size costs: Skelby showing the notch alone is launched
// with the default notch (35 x 5 mm) and with a display-sized one (1000 x
// 1000 mm, which the size editor accepts and the refit clamps to its
// display), on a 3840 x 2160 display and on a 7680 x 2400 one, interleaved.
// For each launch: the time from process start until the notch is first seen
// (its first paint: it shows in its place before it slides in from above)
// and until it is whole in its place (the end of its slide), the CPU time by
// then, and memory: the peak resident size and the resident size once
// settled. The display-sized notch should cost at most two display-sized
// pictures of memory more than the default one, and paint within twice the
// default's time.
//
// The X root must hold the larger display:
//   SKELBY_XVFB_GEOMETRY=7680x2400x24 scripts/with-display --virtual build/bench/notch_size_bench [launches]
#include "BenchSettings.h"
#include "BuildPaths.h"
#include "LaunchedSkelby.h"
#include "NotchGeometry.h"
#include "ProcessReadings.h"
#include "XWindows.h"
#include "base/WholeFile.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace skelby;

namespace {

constexpr auto kSettling = std::chrono::seconds(5);
constexpr auto kDeadline = std::chrono::seconds(120);
constexpr double kDisplaySizedMM = 1000;

struct Panel {
  const char* name;
  int width, height;
  double widthMM, heightMM;
};
// A 27-inch 4K panel, and a wide wall of two panels side by side.
constexpr Panel kDisplays[] = {{"3840x2160", 3840, 2160, 597, 336}, {"7680x2400", 7680, 2400, 1200, 375}};

struct Notch {
  const char* name;
  double widthMM, heightMM;  // 0: the default
};
constexpr Notch kNotches[] = {{"default", 0, 0}, {"display-sized", kDisplaySizedMM, kDisplaySizedMM}};

struct Readings {
  std::vector<double> seenMs, wholeMs, cpuWholeMs, peakMiB, settledMiB;
};

std::string layoutOf(const Panel& d) {
  std::ostringstream json;
  json << R"({"displays": [{"frame": {"left": 0, "top": 0, "width": )" << d.width << R"(, "height": )" << d.height
       << R"(}, "physicalSize": {"width": )" << d.widthMM << R"(, "height": )" << d.heightMM
       << R"(}, "menuBarHeight": 24}]})";
  return json.str();
}

// Where the refit puts the notch, and its camera dot's width.
shell::NotchGeometry geometryOf(const Panel& d, const Notch& n) {
  shell::NotchGeometryInputs in;
  in.notchWidthInMM = shell::effectiveNotchWidthInMM(n.widthMM);
  in.notchHeightInMM = shell::effectiveNotchHeightInMM(n.heightMM);
  in.ratio = in.systemRatio = {d.width / d.widthMM, d.height / d.heightMM};
  in.frame = {0, 0, double(d.width), double(d.height)};
  return shell::computeNotchGeometry(in);
}

// A column of the notch's body beside its camera dot: black in the body's
// last row as soon as any of the notch has slid onto the display, and in its
// first row once it is in place.
int probeColumn(const shell::NotchGeometry& g) {
  return g.window.x() + g.window.width() / 2 - static_cast<int>(g.cameraPointSize.width) - 4;
}

// Single pixels of the screen, read on one X connection: a probe every
// millisecond must not open a connection each time. Held for the whole run,
// it also keeps the X server from resetting between launches, when it would
// refuse connections for a moment.
class PixelProbe {
 public:
  PixelProbe() : display_(test::openTestDisplay()) {}
  bool black(int x, int y) const {
    XImage* image = XGetImage(display_.get(), DefaultRootWindow(display_.get()), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return (pixel & 0xF0F0F0) == 0;  // each channel below 16
  }
  // Whether the X root holds a display of that size.
  bool rootHolds(int width, int height) const {
    return DisplayWidth(display_.get(), 0) >= width && DisplayHeight(display_.get(), 0) >= height;
  }

 private:
  test::DisplayPointer display_;
};

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

long statusKiB(pid_t pid, const char* field) {
  std::istringstream lines(base::systemFileText(std::filesystem::path("/proc") / std::to_string(pid) / "status"));
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

bool launchOnce(const PixelProbe& probe, const Panel& d, const Notch& n, Readings& readings) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "skelby-notch-size-bench";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::vector<launch::Setting> settings = {launch::noPreferencesAtLaunch(), bench::updateCheckedJustNow()};
  if (n.widthMM != 0) settings.push_back(launch::realSetting("fakeNotch.widthInMM", n.widthMM));
  if (n.heightMM != 0) settings.push_back(launch::realSetting("fakeNotch.heightInMM", n.heightMM));
  const shell::NotchGeometry g = geometryOf(d, n);
  const int x = probeColumn(g), top = g.window.y(), bottom = static_cast<int>(g.window.maxY()) - 1;
  bool ok = false;
  {
    launch::WhiteRootWindow white;
    launch::LaunchedSkelby app(build::appExecutable, root / "run", layoutOf(d), settings);
    std::optional<double> seen;
    while (app.running() && since(app.started()) < std::chrono::duration<double, std::milli>(kDeadline).count()) {
      if (!seen && probe.black(x, top)) seen = since(app.started());
      if (seen && probe.black(x, top) && probe.black(x, bottom)) {
        readings.seenMs.push_back(*seen);
        readings.wholeMs.push_back(since(app.started()));
        readings.cpuWholeMs.push_back(bench::cpuSeconds(app.pid()) * 1000);
        ok = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ok) {
      std::fprintf(stderr, "%s notch on %s: never drawn whole at %d x %d:\n%s\n", n.name, d.name, g.window.width(),
                   g.window.height(), app.errorOutput().c_str());
    } else {
      std::this_thread::sleep_for(kSettling);
      readings.peakMiB.push_back(static_cast<double>(statusKiB(app.pid(), "VmHWM")) / 1024);
      readings.settledMiB.push_back(static_cast<double>(bench::memory(app.pid()).residentKiB) / 1024);
    }
    app.terminate(std::chrono::seconds(10));
  }
  std::filesystem::remove_all(root);
  return ok;
}

void print(const char* what, const std::vector<double>& values, const char* unit) {
  const bench::Spread s = bench::spreadOf(values);
  std::printf("    %-26s min %8.1f  median %8.1f  max %8.1f %s\n", what, s.min, s.median, s.max, unit);
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<int> count = bench::countArgument(argc, argv, 3, "notch_size_bench [launches, 3 unless given]");
  if (!count) return 2;
  const PixelProbe probe;
  for (const Panel& d : kDisplays) {
    if (!probe.rootHolds(d.width, d.height)) {
      std::fprintf(stderr, "the X root is smaller than %s: run with SKELBY_XVFB_GEOMETRY=7680x2400x24\n", d.name);
      return 2;
    }
  }
  std::printf("load average at the start: %s", base::systemFileText("/proc/loadavg").c_str());
  Readings readings[std::size(kDisplays)][std::size(kNotches)];
  for (int run = 0; run < *count; ++run) {
    for (std::size_t di = 0; di < std::size(kDisplays); ++di) {
      // Each notch goes first in turn.
      for (std::size_t place = 0; place < std::size(kNotches); ++place) {
        const std::size_t ni = (run + place) % std::size(kNotches);
        if (!launchOnce(probe, kDisplays[di], kNotches[ni], readings[di][ni])) return 1;
        std::printf("launch %d, %s, %s notch: whole after %.0f ms, peak %.0f MiB\n", run + 1, kDisplays[di].name,
                    kNotches[ni].name, readings[di][ni].wholeMs.back(), readings[di][ni].peakMiB.back());
        std::fflush(stdout);
      }
    }
  }
  std::printf("\n%d launches each; load average at the end: %s", *count, base::systemFileText("/proc/loadavg").c_str());
  for (std::size_t di = 0; di < std::size(kDisplays); ++di) {
    const Panel& d = kDisplays[di];
    const double pictureMiB = double(d.width) * d.height * 4 / (1024 * 1024);
    std::printf("%s display (one display-sized picture: %.1f MiB)\n", d.name, pictureMiB);
    for (std::size_t ni = 0; ni < std::size(kNotches); ++ni) {
      const shell::NotchGeometry g = geometryOf(d, kNotches[ni]);
      std::printf("  %s notch, %d x %d points:\n", kNotches[ni].name, g.window.width(), g.window.height());
      const Readings& r = readings[di][ni];
      print("first seen", r.seenMs, "ms after process start");
      print("whole in its place", r.wholeMs, "ms after process start");
      print("CPU until whole", r.cpuWholeMs, "ms");
      print("peak resident memory", r.peakMiB, "MiB");
      print("resident memory settled", r.settledMiB, "MiB");
    }
    const Readings& small = readings[di][0];
    const Readings& large = readings[di][1];
    const auto median = [](const std::vector<double>& v) { return bench::spreadOf(v).median; };
    // The slide in takes longer over a longer way: the first paint is what
    // the notch's size costs in time.
    std::printf("  display-sized against default: first seen %.2f times the time, CPU until whole %.2f times; "
                "peak memory %+.1f MiB (%.2f display-sized pictures), settled %+.1f MiB (%.2f pictures)\n",
                median(large.seenMs) / median(small.seenMs), median(large.cpuWholeMs) / median(small.cpuWholeMs),
                median(large.peakMiB) - median(small.peakMiB),
                (median(large.peakMiB) - median(small.peakMiB)) / pictureMiB,
                median(large.settledMiB) - median(small.settledMiB),
                (median(large.settledMiB) - median(small.settledMiB)) / pictureMiB);
  }
  return 0;
}
