#include "RunLoopUntil.h"
#include "corvane/QuitSignals.h"
#include "objc/Ref.h"
#include "objc/ns/Task.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

namespace {

bool blockedHere(int number) {
  sigset_t current;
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

TEST(corvane_quit_signals, a_task_gnustep_starts_ends_when_told_to) {
  crv::blockQuitSignals();
  objc::AutoreleasePool pool;
  const ns::Task task = ns::Task::launched("/bin/sleep", {"30"});
  const objc::Ref kept = objc::Ref::retain(task.get());
  ASSERT_GT(task.processIdentifier(), 0);
  ASSERT_EQ(kill(task.processIdentifier(), SIGTERM), 0);
  const bool ended = skelby::test::runFoundationLoopUntil([&] { return !task.isRunning(); }, std::chrono::seconds(10));
  if (!ended) kill(task.processIdentifier(), SIGKILL);
  ASSERT_TRUE(ended) << "SIGTERM did not end GNUstep's task";
  EXPECT_TRUE(blockedHere(SIGTERM)) << "the program itself keeps them blocked";
  EXPECT_EQ(task.terminationReason(), ns::Task::kUncaughtSignal);
  EXPECT_EQ(task.terminationStatus(), SIGTERM);
}

}  // namespace
