/*
 * Reruns the current gtest case in a fresh process of the same executable, found through
 * /proc/self/exe and filtered to that one case. The child is marked with SKELBY_TEST_ALONE, so
 * that a case asking to run alone there fails instead of spawning again. firstCaseOfProcess
 * answers, from gtest's recorded start timestamps, whether a case needs that rerun.
 */
#include "RunAlone.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace skelby::test {
namespace {

constexpr const char* kAloneVariable = "SKELBY_TEST_ALONE";

std::string currentTestName() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  return std::string(test->test_suite_name()) + "." + test->name();
}

}  // namespace

void runCurrentTestAlone(std::string_view why) {
  if (std::getenv(kAloneVariable) != nullptr) {
    ADD_FAILURE() << "alone in its process: " << why;
    return;
  }
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + currentTestName();
  char* argv[] = {const_cast<char*>(program.c_str()), filter.data(), nullptr};
  // The new process inherits this one's environment (its desktop, its time
  // limit) and makes a settings folder of its own.
  setenv(kAloneVariable, "1", 1);
  // The marker is set only around the spawn: the child inherits it through environ, and this
  // process drops it right after.
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ);
  // Unset before the assertion, because ASSERT_EQ returns from the function when it fails.
  unsetenv(kAloneVariable);
  ASSERT_EQ(spawned, 0) << "cannot start " << program;
  int status = 0;
  // Waits again whenever a signal interrupts waitpid.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << currentTestName() << " failed when run alone (" << why << "); its output is above";
}

bool firstCaseOfProcess() {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  const testing::TestInfo* current = unit.current_test_info();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const testing::TestInfo* test = suite.GetTestInfo(j);
      // A case that has started has a nonzero start timestamp; any such case besides the current
      // one means this is not the first.
      if (test != current && test->result()->start_timestamp() != 0) return false;
    }
  }
  return true;
}

}  // namespace skelby::test
