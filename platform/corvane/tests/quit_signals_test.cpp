#include "corvane/QuitSignals.h"

#include <gtest/gtest.h>

#include <signal.h>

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

}  // namespace
