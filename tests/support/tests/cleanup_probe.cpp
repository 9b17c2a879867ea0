// A test program for the cleanup tests (cleanup_test.cpp): its one test
// starts a service that ignores the request to end, as GNUstep's services do
// while they start, tells the parent where the service and the test's folder
// are, and fails when asked to, or ends as a test that CTest's timeout kills
// or that crashes does.
#include "IsolatedSettings.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

TEST(cleanup_probe, starts_a_service_that_outlives_it) {
  const char* report = std::getenv("SKELBY_CLEANUP_PROBE_REPORT");
  ASSERT_NE(report, nullptr);
  const auto pidFile = skelby::test::testRoot() / "service.pid";
  // In a session of its own, its parent gone at once: a daemon, as GNUstep starts them.
  const std::string command = "setsid sh -c 'trap \"\" TERM; echo $$ > \"" + pidFile.string() +
                              "\"; exec sleep 600' </dev/null >/dev/null 2>&1 &";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string pid;
  for (int i = 0; i < 500 && pid.empty(); ++i) {
    std::ifstream(pidFile) >> pid;
    if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(pid.empty()) << "the service did not start";
  std::ofstream(report) << pid << "\n" << skelby::test::testRoot().string() << "\n";
  if (std::getenv("SKELBY_CLEANUP_PROBE_FAIL") != nullptr) ADD_FAILURE() << "failing as asked";
  const char* end = std::getenv("SKELBY_CLEANUP_PROBE_END");
  if (end == nullptr) return;
  // A program it launched, in its process group; its process id on the report's last line.
  const std::string launch = "sleep 600 </dev/null >/dev/null 2>&1 & echo $! >> '" + std::string(report) + "'";
  ASSERT_EQ(std::system(launch.c_str()), 0);
  std::fflush(nullptr);
  if (std::string(end) == "killed") kill(0, SIGKILL);  // the whole group, as CTest ends a test
  if (std::string(end) == "crashed") std::abort();
}
