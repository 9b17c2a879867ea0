// Calls that helper threads hand to the main loop while the process ends.
#include "RunLoopUntil.h"
#include "corvane/MainThreadCall.h"
#include "objc/ns/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::atomic<bool> exitRunsItsHandlers{false};
std::atomic<bool> callHandedOver{false};

// Registered before anything the calls need is made, so it runs after
// their static destructors: the helper thread hands its call over then.
void letTheHelperThreadCallAndWait() {
  exitRunsItsHandlers = true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!callHandedOver && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A watcher thread whose program ends just as the user quits hands its call
// over while the static destructors run: the process still ends with its own
// status, not a crash.
TEST(main_thread_call, a_thread_handing_a_call_over_while_the_process_exits_does_not_crash_it) {
  // In a new process of the test program, so that the exit is that one's.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit(&letTheHelperThreadCallAndWait);
        bool ran = false;
        crv::callOnMainThread([&] { ran = true; });
        if (!skelby::test::runFoundationLoopUntil([&] { return ran; })) std::exit(2);
        ns::Thread::becomeMultiThreaded();
        std::thread([] {
          while (!exitRunsItsHandlers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          crv::callOnMainThread([] {});
          callHandedOver = true;
        }).detach();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
