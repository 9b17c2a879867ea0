/*
 * Checks the quit-signal helpers: blockQuitSignals blocks SIGTERM, SIGINT and SIGHUP in the
 * calling thread so that threads started later inherit the block, takeQuitSignalWithin collects
 * one that is pending or times out, and a child process started through the task class still ends
 * on SIGTERM. Each test blocks first so it does not depend on another having run.
 */
#include "RunLoopUntil.h"
#include "corvane/QuitSignals.h"
#include "objc/Ref.h"
#include "objc/ns/Task.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

bool blockedHere(int number) {
  sigset_t current;
  // A null new set makes pthread_sigmask only read the calling thread's mask.
  pthread_sigmask(SIG_BLOCK, nullptr, &current);
  return sigismember(&current, number) == 1;
}

TEST(corvane_quit_signals, threads_started_after_blocking_never_take_a_quit_signal) {
  crv::blockQuitSignals();
  bool blockedInThread[3] = {};
  std::thread worker([&] {
    int index = 0;
    for (int number : {SIGTERM, SIGINT, SIGHUP}) blockedInThread[index++] = blockedHere(number);
  });
  worker.join();
  EXPECT_TRUE(blockedInThread[0] && blockedInThread[1] && blockedInThread[2]);
  EXPECT_TRUE(blockedHere(SIGTERM) && blockedHere(SIGINT) && blockedHere(SIGHUP));
  EXPECT_FALSE(blockedHere(SIGUSR1));  // other signals stay as they were
}

// Before the main loop watches them, a wait at launch takes a quit signal
// sent to the process as it comes, and waits out its time without one.
TEST(corvane_quit_signals, a_wait_at_launch_ends_as_a_quit_signal_comes) {
  crv::blockQuitSignals();
  const struct {
    const char* what;
    int sent;  // 0: none
  } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"none", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::thread sender([&c] {
      // The delay lets the main thread enter its wait first; the signal stays pending because both
      // threads block it.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (c.sent != 0) kill(getpid(), c.sent);
    });
    const auto before = std::chrono::steady_clock::now();
    // A sent signal gets 30 seconds so a slow machine does not fail; with none sent, the
    // one-second wait must run out in full.
    const std::optional<int> taken = crv::takeQuitSignalWithin(std::chrono::seconds(c.sent != 0 ? 30 : 1));
    const auto waited = std::chrono::steady_clock::now() - before;
    sender.join();
    EXPECT_EQ(taken, c.sent != 0 ? std::optional(c.sent) : std::nullopt);
    if (c.sent == 0) {
      EXPECT_GE(waited, std::chrono::seconds(1)) << "waited out its time";
    }
  }
}

TEST(corvane_quit_signals, a_task_gnustep_starts_ends_when_told_to) {
  crv::blockQuitSignals();
  objc::AutoreleasePool pool;
  const ns::Task task = ns::Task::launched("/bin/sleep", {"30"});
  const objc::Ref kept = objc::Ref::retain(task.get());
  ASSERT_GT(task.processIdentifier(), 0);
  ASSERT_EQ(kill(task.processIdentifier(), SIGTERM), 0);
  const bool ended = skelby::test::runFoundationLoopUntil([&] { return !task.isRunning(); }, std::chrono::seconds(10));
  // SIGKILL ends the sleep if SIGTERM did not, so no child outlives the test.
  if (!ended) kill(task.processIdentifier(), SIGKILL);
  ASSERT_TRUE(ended) << "SIGTERM did not end GNUstep's task";
  EXPECT_TRUE(blockedHere(SIGTERM)) << "the program itself keeps them blocked";
  EXPECT_EQ(task.terminationReason(), ns::Task::kUncaughtSignal);
  EXPECT_EQ(task.terminationStatus(), SIGTERM);
}

}  // namespace
