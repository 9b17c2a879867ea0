#include "CaseCosts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace skelby::test {
namespace {

double seconds(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

double cpuSeconds(int who) {
  rusage usage{};
  if (getrusage(who, &usage) != 0) return 0;
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The names CTest gives the cases this process ran: "suite.case", with
// "@desktop" off the bare server.
std::string casesRun() {
  const char* desktop = std::getenv("SKELBY_TEST_DESKTOP");
  const std::string suffix =
      desktop != nullptr && std::string(desktop) != "bare" ? std::string("@") + desktop : std::string();
  std::string names;
  int count = 0;
  const testing::UnitTest& program = *testing::UnitTest::GetInstance();
  for (int s = 0; s < program.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *program.GetTestSuite(s);
    for (int c = 0; c < suite.total_test_count(); ++c) {
      const testing::TestInfo& testCase = *suite.GetTestInfo(c);
      if (!testCase.should_run()) continue;
      if (!names.empty()) names += ',';
      names += std::string(suite.name()) + '.' + testCase.name() + suffix;
      ++count;
    }
  }
  // A program that runs its cases in one process is one CTest test, named
  // after the program.
  if (count > 1) return std::string(program_invocation_short_name) + " (" + std::to_string(count) + " cases)";
  return names;
}

}  // namespace

CaseCosts::CaseCosts() : started_(std::chrono::steady_clock::now()) {}

void CaseCosts::record() const {
  const char* file = std::getenv("SKELBY_TEST_COSTS");
  if (file == nullptr || *file == '\0') return;
  const std::string names = casesRun();
  if (names.empty()) return;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  char line[4096];
  const int length = std::snprintf(line, sizeof line, "%.2f\t%.2f\t%s\n",
                                   cpuSeconds(RUSAGE_SELF) + cpuSeconds(RUSAGE_CHILDREN), wall, names.c_str());
  if (length <= 0) return;
  // One write of a line shorter than the pipe buffer: the lines of cases
  // ending at once do not interleave.
  const int descriptor = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) return;
  size_t size = static_cast<size_t>(length);
  if (size >= sizeof line) {  // cut short: still one whole line
    size = sizeof line - 1;
    line[size - 1] = '\n';
  }
  [[maybe_unused]] const ssize_t written = write(descriptor, line, size);
  close(descriptor);
}

}  // namespace skelby::test
