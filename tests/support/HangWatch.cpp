#include "HangWatch.h"

#include <execinfo.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace skelby::test {
namespace {

// Written before the test runs, read by the signal handler.
char runningTest[512];

void writeText(std::string_view text) {
  [[maybe_unused]] const auto written = write(STDERR_FILENO, text.data(), text.size());
}

// Runs on the main thread, inside whatever it is stuck in.
[[noreturn]] void reportHang(int) {
  writeText(runningTest);
  writeText(" is taken for hung; the main thread's stack:\n");
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  std::abort();
}

}  // namespace

HangWatch::HangWatch(std::chrono::seconds limit) : limit_{limit} {
  void* warmUp[1];
  backtrace(warmUp, 1);  // loads the unwinder now, not inside the handler
  const int signal = SIGRTMIN + 5;  // no program code uses it
  struct sigaction action {};
  action.sa_handler = reportHang;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = signal;
  event._sigev_un._tid = gettid();  // glibc names no field for it
  made_ = timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
}

HangWatch::~HangWatch() {
  if (made_) timer_delete(timer_);
}

void HangWatch::OnTestStart(const testing::TestInfo& test) {
  std::snprintf(runningTest, sizeof runningTest, "%s.%s", test.test_suite_name(), test.name());
  arm(limit_);
}

void HangWatch::OnTestEnd(const testing::TestInfo&) { arm(std::chrono::seconds{0}); }

void HangWatch::arm(std::chrono::seconds after) {
  if (!made_) return;
  itimerspec when{};
  when.it_value.tv_sec = after.count();  // zero disarms
  timer_settime(timer_, 0, &when, nullptr);
}

std::optional<std::chrono::seconds> hangWatchLimit() {
  const char* timeout = std::getenv("SKELBY_TEST_TIMEOUT");
  if (timeout == nullptr) return std::nullopt;
  const long seconds = std::strtol(timeout, nullptr, 10);
  if (seconds <= 20) return std::nullopt;
  return std::chrono::seconds(seconds - 10);
}

}  // namespace skelby::test
