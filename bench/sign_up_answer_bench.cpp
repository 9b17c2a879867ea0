// What the sign-up form's answer costs in memory, whatever the mailing-list
// service sends: the launched program's sign-up window sends its form to a
// service of the benchmark's own (HTTPS on 127.0.0.1, with a certificate
// authority made for the run), which answers as each case says, one case
// after the other in one launch. Every process of the program (the program,
// its web-view helper, each of the web engine's processes) is read every
// 20 ms from the moment the form goes until the answer was given up (or, for
// a real answer, has shown) and what it took has come back. Before the cases,
// the page at rest: what each process holds, and the CPU each spends in 10 s
// (the engine's processes each read their memory every second).
//
//   scripts/with-display --virtual build/bench/sign_up_answer_bench [rounds]

#include "BenchSettings.h"
#include "BuildPaths.h"
#include "GreedyAnswers.h"
#include "HttpsTestServer.h"
#include "LaunchedSkelby.h"
#include "ProcessReadings.h"
#include "ScreenGrab.h"
#include "TestCertificates.h"
#include "XInput.h"
#include "XWindows.h"
#include "base/ProcessTree.h"
#include "base/WholeFile.h"
#include "mailinglist/HelperProtocol.h"
#include "mailinglist/SignUpRules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace skelby;
using Clock = std::chrono::steady_clock;
using Resource = test::HttpsTestServer::Resource;

constexpr const char* kWindowName = "Join the Tarnwick Mailing List";
// The address field, as the page lays itself out in the window.
constexpr int kAddressFieldX = 260, kAddressFieldY = 104;
const std::string kSubscribePath = std::string("/signups/subscribe/") + mailinglist::kFormIdentifier;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
double mebibytes(std::uint64_t bytes) { return static_cast<double>(bytes) / (1 << 20); }

// Resident bytes of the program and of every process under it.
std::map<pid_t, std::uint64_t> residentOfEach(pid_t program) {
  std::map<pid_t, std::uint64_t> each{{program, base::residentBytesOf(program)}};
  for (pid_t pid : base::descendantsOf(program)) each[pid] = base::residentBytesOf(pid);
  return each;
}

std::uint64_t totalOf(const std::map<pid_t, std::uint64_t>& each) {
  std::uint64_t total = 0;
  for (const auto& [pid, resident] : each) total += resident;
  return total;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

bool until(const std::function<bool()>& done, double seconds) {
  const Clock::time_point start = Clock::now();
  while (!done()) {
    if (secondsSince(start) > seconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The sign-up window once its page shows the address field's label.
std::optional<test::WindowInfo> pageShown() {
  for (const test::WindowInfo& window : test::viewableWindowsOf("Skelby")) {
    if (window.name != kWindowName) continue;
    const test::ScreenImage image = test::grabScreen(window.left, window.top, window.width, window.height);
    const auto dark = [](test::Pixel p) { return p.red < 90 && p.green < 90 && p.blue < 90; };
    if (image.count(window.left + 20, window.top + kAddressFieldY - 8, 100, 16, dark) > 40) return window;
  }
  return std::nullopt;
}

struct Case {
  const char* name;
  Resource answer;
  bool real = false;  // the service's real answer: the confirmation page
  // Given up once it showed: the window's page comes back, its field empty.
  bool pageComesBack = false;
  // Per round.
  std::vector<double> peak, givenUp, back, images;
  std::string atPeak, why;  // the last round's
};

// The page at rest, from 10 s after it showed (the engine's processes are
// busy starting until then): what each process holds, and its CPU over 10 s.
void printAtRest(pid_t program) {
  std::this_thread::sleep_for(std::chrono::seconds(10));
  std::map<pid_t, double> cpu;
  for (const auto& [pid, resident] : residentOfEach(program)) cpu[pid] = bench::processCpuSeconds(pid);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  std::printf("the page at rest (10 s):\n");
  for (const auto& [pid, resident] : residentOfEach(program)) {
    const bench::Memory memory = bench::memory(pid);
    std::printf("  %-16s resident %4.0f MiB (anonymous %4.0f MiB), CPU %5.1f ms/s\n", base::commandOf(pid).c_str(),
                mebibytes(resident), memory.anonymousKiB / 1024.0, (bench::processCpuSeconds(pid) - cpu[pid]) * 100);
  }
}

// Sends the form for `c` and follows every process until its answer was given
// up (or shown) and what it took came back. False when nothing came of it.
bool measure(Case& c, launch::LaunchedSkelby& app, test::HttpsTestServer& service) {
  service.serve(kSubscribePath, c.answer);
  const std::string givenUpLine = service.url(kSubscribePath) + " was given up: ";
  const std::size_t givenUpBefore = occurrences(app.errorOutput(), givenUpLine);
  const int confirmationsBefore = service.requests("GET", mailinglist::kConfirmationPath);
  const int imagesBefore = service.requests("GET", test::kImagePath);
  const std::uint64_t before = totalOf(residentOfEach(app.pid()));
  std::uint64_t peak = before;
  std::string atPeak;
  std::optional<double> ended;
  const auto sample = [&] {
    const auto each = residentOfEach(app.pid());
    if (totalOf(each) <= peak) return;
    peak = totalOf(each);
    atPeak.clear();
    for (const auto& [pid, resident] : each) {
      if (resident >= (20u << 20)) atPeak += " " + base::commandOf(pid) + " " + std::to_string(resident >> 20);  // not the sandbox's own
    }
  };
  const Clock::time_point sent = Clock::now();
  test::pressKeys("Return");
  const bool done = until([&] {
    sample();
    if (c.real) return service.requests("GET", mailinglist::kConfirmationPath) > confirmationsBefore;
    return occurrences(app.errorOutput(), givenUpLine) > givenUpBefore;
  }, 120);
  if (!done) return false;
  ended = secondsSince(sent);
  // A real answer is read a moment more, as it shows.
  if (c.real) until([&] { sample(); return secondsSince(sent) > *ended + 3; }, 10);
  const Clock::time_point endedAt = Clock::now();
  const bool back = until([&] { return totalOf(residentOfEach(app.pid())) < before + (50u << 20); }, 30);
  c.peak.push_back(mebibytes(peak - before));
  c.givenUp.push_back(*ended);
  c.back.push_back(back ? secondsSince(endedAt) : -1);
  c.images.push_back(service.requests("GET", test::kImagePath) - imagesBefore);
  c.atPeak = atPeak;
  const std::string log = app.errorOutput();
  if (const std::size_t at = log.rfind("the answer of " + service.url(kSubscribePath) + " was given up: ");
      at != std::string::npos && !c.real) {
    c.why = log.substr(at, log.find('\n', at) - at);
    c.why = c.why.substr(c.why.find(": ") + 2);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<int> rounds = bench::countArgument(argc, argv, 3, "sign_up_answer_bench [rounds, 3 unless given]");
  if (!rounds) return 2;
  test::CertificateAuthority authority("Sign-up answer bench authority");
  test::HttpsTestServer service(authority.issueForLoopback());
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "skelby-sign-up-answer-bench";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  const std::filesystem::path authorityFile = authority.writeCertificate(root / "authority.pem");

  service.serve(test::kImagePath, test::tinyImage());
  Resource busy = test::answerWithoutEnd(std::chrono::milliseconds(0));
  busy.nthBody = [piece = busy.body](std::size_t n) { return n == 0 ? "<script>for (;;) {}</script>" + piece : piece; };
  service.serve(mailinglist::kConfirmationPath,
                {200, "<html><body><h4>Thank you!</h4></body></html>", std::nullopt,
                 test::HttpsTestServer::Delivery::Whole, std::nullopt, "text/html"});
  std::vector<Case> cases = {
      {"without a length, at full speed", test::answerWithoutEnd(std::chrono::milliseconds(0))},
      {"without a length, at 20 MB/s", test::answerWithoutEnd(std::chrono::milliseconds(5))},
      {"without a length, at 10 MB/s", test::answerWithoutEnd(std::chrono::milliseconds(10))},
      {"510 kB gzip-coded, inflating to 500 MB", test::gzipAnswerInflatingTo(500u << 20)},
      {"asking for an image every 64 kB, at 10 MB/s", test::answerAskingForImages(std::chrono::milliseconds(6))},
      {"its page's process busy in a script, at full speed", busy},
      {"shown, its script allocating without end",
       {200,
        "<html><body><p>Thank you!</p><script>setTimeout(function () { var a = []; for (;;) { "
        "a.push(new Array(1 << 18).fill(Math.random())); } }, 500);</script></body></html>",
        std::nullopt, test::HttpsTestServer::Delivery::Whole, std::nullopt, "text/html"},
       false, true},
      // Last: the page becomes the confirmation.
      {"the real answer: on to the confirmation page",
       {303, "", std::nullopt, test::HttpsTestServer::Delivery::Whole, service.url(mailinglist::kConfirmationPath)},
       true},
  };
  const std::vector<launch::Setting> settings = {
      launch::integerSetting(mailinglist::kLaunchCountKey, 2),
      launch::integerSetting("showPrefsOnLaunch", 1),
      {mailinglist::kServiceOriginKey, "<string>" + service.url("") + "</string>"},
      {mailinglist::kMakerOriginKey, "<string>" + service.url("") + "</string>"},
      {mailinglist::kTestAuthorityKey, "<string>" + authorityFile.string() + "</string>"},
      bench::updateCheckedJustNow()};

  std::printf("load average at the start: %s", base::systemFileText("/proc/loadavg").c_str());
  std::printf("the bound: %llu MiB above what the program's processes held before the form went\n",
              static_cast<unsigned long long>(mailinglist::protocol::kMaximumAnswerMemory >> 20));
  for (int round = 0; round < *rounds; ++round) {
    std::filesystem::remove_all(root / "run");
    launch::LaunchedSkelby app(build::appExecutable, root / "run", "", settings, true, {{"SKELBY_DEBUG_LOG", "1"}});
    std::optional<test::WindowInfo> window;
    // Shown (the X focus stays with the window, which hands the page its
    // keys: the click below puts them in the field).
    if (!until([&] { return (window = pageShown()).has_value(); }, 60)) {
      std::fprintf(stderr, "the sign-up page never showed:\n%s\n", app.errorOutput().c_str());
      return 1;
    }
    if (round == 0) printAtRest(app.pid());
    test::clickAt(window->left + kAddressFieldX, window->top + kAddressFieldY);
    test::typeText("jane@example.org");
    for (Case& c : cases) {
      if (!measure(c, app, service)) {
        std::fprintf(stderr, "%s: nothing came of the form (%d sent):\n%s\n", c.name,
                     service.requests("POST", kSubscribePath), app.errorOutput().c_str());
        return 1;
      }
      std::printf("round %d, %s: peak +%.0f MiB, %s after %.1f s\n", round + 1, c.name, c.peak.back(),
                  c.real ? "shown" : "given up", c.givenUp.back());
      std::fflush(stdout);
      if (c.pageComesBack) {
        if (!until([&] { return (window = pageShown()).has_value(); }, 60)) {
          std::fprintf(stderr, "%s: the page did not come back:\n%s\n", c.name, app.errorOutput().c_str());
          return 1;
        }
        test::clickAt(window->left + kAddressFieldX, window->top + kAddressFieldY);
        test::typeText("jane@example.org");
      }
    }
    app.terminate(std::chrono::seconds(30));
  }
  std::printf("\n%d rounds; load average at the end: %s", *rounds, base::systemFileText("/proc/loadavg").c_str());
  std::printf("all processes of the program, above what they held before the form went (min / median / max):\n");
  for (const Case& c : cases) {
    const bench::Spread peak = bench::spreadOf(c.peak), ended = bench::spreadOf(c.givenUp), back = bench::spreadOf(c.back);
    std::printf("- %s\n    peak %.0f / %.0f / %.0f MiB; %s after %.1f / %.1f / %.1f s; back within 50 MiB %.1f / %.1f / %.1f s "
                "later\n    at the peak (MiB):%s\n",
                c.name, peak.min, peak.median, peak.max, c.real ? "shown" : "given up", ended.min, ended.median,
                ended.max, back.min, back.median, back.max, c.atPeak.c_str());
    if (!c.why.empty()) std::printf("    given up: %s\n", c.why.c_str());
    if (const bench::Spread images = bench::spreadOf(c.images); images.max > 0) {
      std::printf("    images asked for: %.0f / %.0f / %.0f\n", images.min, images.median, images.max);
    }
  }
  std::filesystem::remove_all(root);
  return 0;
}
