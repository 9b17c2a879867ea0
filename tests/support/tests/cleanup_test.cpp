// A test process ends the processes it started, those GNUstep started for it
// included, and removes its folder; a failed test keeps its folder and says
// where; a test killed by CTest's timeout or by a crash leaves nothing
// running either, and its folder stays. The test program that ends is the
// probe (cleanup_probe.cpp).
#include "BuildPaths.h"
#include "ShellCommand.h"
#include "base/ProcessTree.h"
#include "base/WholeFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace {

struct ProbeRun {
  int status = -1;
  std::string output;
  pid_t service = 0;
  std::filesystem::path root;
  pid_t launched = 0;  // a program the probe started in its process group, if asked to end early
};

// `environment`: the probe's variables that say how it ends. It runs in a
// process group of its own, as CTest runs a test.
ProbeRun runProbe(const std::string& environment) {
  const auto report = std::filesystem::temp_directory_path() / "probe-report.txt";
  std::filesystem::remove(report);
  std::string command = "SKELBY_CLEANUP_PROBE_REPORT='" + report.string() + "' " + environment + " setsid -w ";
  command += std::string(skelby::build::cleanupProbe) + " 2>&1";
  const skelby::test::ShellCommandRun ran = skelby::test::runShellCommand(command);
  ProbeRun run;
  run.status = ran.status;
  run.output = ran.output;
  std::ifstream file(report);
  std::string root;
  file >> run.service;
  std::getline(file >> std::ws, root);
  run.root = root;
  file >> run.launched;
  return run;
}

// Gone, or ended and not yet collected by its new parent.
bool ended(pid_t pid) { return !base::isRunning(pid); }

bool endsSoon(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ended(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(test_cleanup, a_passing_test_ends_what_it_started_and_removes_its_folder) {
  const ProbeRun run = runProbe("");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_GT(run.service, 0) << run.output;
  EXPECT_TRUE(endsSoon(run.service)) << "a service that ignores SIGTERM outlived the test";
  if (!ended(run.service)) kill(run.service, SIGKILL);
  EXPECT_FALSE(std::filesystem::exists(run.root)) << run.root;
  EXPECT_EQ(run.output.find("test files kept"), std::string::npos) << run.output;
}

TEST(test_cleanup, a_failed_test_keeps_its_folder_and_says_where) {
  const ProbeRun run = runProbe("SKELBY_CLEANUP_PROBE_FAIL=1");
  EXPECT_EQ(run.status, 1) << run.output;
  ASSERT_GT(run.service, 0) << run.output;
  EXPECT_TRUE(endsSoon(run.service)) << "a service that ignores SIGTERM outlived the test";
  if (!ended(run.service)) kill(run.service, SIGKILL);
  EXPECT_TRUE(std::filesystem::is_directory(run.root)) << run.root;
  EXPECT_NE(run.output.find("test files kept in " + run.root.string() + "\n"), std::string::npos) << run.output;
}

// The exit handlers never run: the janitor, a process of the test's own,
// ends what the test started and keeps its folder.
TEST(test_cleanup, a_test_killed_or_crashed_leaves_nothing_running_and_keeps_its_folder) {
  for (const char* end : {"killed", "crashed"}) {
    const ProbeRun run = runProbe(std::string("SKELBY_CLEANUP_PROBE_END=") + end);
    EXPECT_NE(run.status, 0) << end << "\n" << run.output;
    ASSERT_GT(run.service, 0) << end << "\n" << run.output;
    ASSERT_GT(run.launched, 0) << end << "\n" << run.output;
    for (const pid_t pid : {run.service, run.launched}) {
      EXPECT_TRUE(endsSoon(pid)) << end << ": process " << pid << " outlived the test";
      if (!ended(pid)) kill(pid, SIGKILL);
    }
    EXPECT_TRUE(std::filesystem::is_directory(run.root)) << end << " " << run.root;
    EXPECT_NE(run.output.find("test files kept in " + run.root.string()), std::string::npos) << end << "\n"
                                                                                          << run.output;
    std::error_code ignored;
    std::filesystem::remove_all(run.root, ignored);
  }
}

}  // namespace
