#include "base/ProcessTree.h"

#include "IsolatedSettings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace base {
namespace {

namespace fs = std::filesystem;

// A child that starts a grandchild, says which, and waits to be killed; the
// grandchild ends with it (its parent's death signal).
pid_t childWithAGrandchild(int said) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::setpgid(0, 0);
  if (const pid_t grandchild = ::fork(); grandchild == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  } else {
    (void)!::write(said, &grandchild, sizeof grandchild);
  }
  for (;;) ::pause();
}

TEST(process_tree, finds_a_child_and_a_grandchild_and_nothing_once_they_are_gone) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = childWithAGrandchild(pipeEnds[1]);
  pid_t grandchild = 0;
  ASSERT_EQ(::read(pipeEnds[0], &grandchild, sizeof grandchild), static_cast<ssize_t>(sizeof grandchild));
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  const std::set<pid_t> under = descendantsOf(::getpid());
  EXPECT_EQ(descendantsOf(child), std::set<pid_t>{grandchild});
  for (pid_t pid : {child, grandchild}) {
    EXPECT_EQ(under.count(pid), 1u) << pid;
    EXPECT_TRUE(isRunning(pid));
    EXPECT_EQ(commandOf(pid), commandOf(::getpid()));
    EXPECT_GT(residentBytesOf(pid), 0u);
  }
  // Both wait without taking memory meanwhile.
  EXPECT_EQ(residentBytesOfTree(child), residentBytesOf(child) + residentBytesOf(grandchild));
  ::kill(-child, SIGKILL);  // both
  // Ended, not yet waited for: it is no longer running.
  for (int tries = 0; isRunning(child) && tries < 1000; ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(isRunning(child));
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(isRunning(child));
  EXPECT_EQ(commandOf(child), "");
  EXPECT_EQ(residentBytesOf(child), 0u);
}

// The CPU a process spent: a busy child's grows, a waiting one's does not,
// and a gone one spent none that can be read.
TEST(process_tree, cpu_time_grows_only_while_the_process_works) {
  const pid_t busy = ::fork();
  if (busy == 0) {
    for (;;) {
    }
  }
  const pid_t idle = ::fork();
  if (idle == 0) {
    for (;;) ::pause();
  }
  const double idleAtStart = cpuSecondsOf(idle);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (cpuSecondsOf(busy) < 0.2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(cpuSecondsOf(busy), 0.2);
  EXPECT_LE(cpuSecondsOf(idle) - idleAtStart, 0.02) << "a tick, at most, as it starts";
  for (const pid_t pid : {busy, idle}) {
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    EXPECT_EQ(cpuSecondsOf(pid), 0.0);
  }
}

// What a process has touched counts, what it merely reserved does not; the
// pages of a file it maps are not what it made itself.
TEST(process_tree, resident_memory_is_what_the_process_touched_and_what_it_made_is_not_its_files) {
  constexpr std::size_t kTouched = 64u << 20;
  constexpr std::size_t kReserved = 1024u << 20;
  constexpr std::size_t kSlack = 8u << 20;  // the test framework's own, meanwhile
  const fs::path file = skelby::test::testRoot() / "mapped";
  {
    std::ofstream out(file, std::ios::binary);
    const std::string mebibyte(1u << 20, 'f');
    for (std::size_t written = 0; written < kTouched; written += mebibyte.size()) out << mebibyte;
  }
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  void* mapped = ::mmap(nullptr, kTouched, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  ASSERT_NE(mapped, MAP_FAILED);
  void* reserved = ::mmap(nullptr, kReserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(reserved, MAP_FAILED);

  const ResidentMemory before = residentMemoryOf(::getpid());
  std::memset(reserved, 1, kTouched);
  const ResidentMemory touched = residentMemoryOf(::getpid());
  volatile char sum = 0;
  for (std::size_t at = 0; at < kTouched; at += 4096) sum = sum + static_cast<const char*>(mapped)[at];
  const ResidentMemory read = residentMemoryOf(::getpid());
  ::munmap(reserved, kReserved);
  ::munmap(mapped, kTouched);

  EXPECT_GE(touched.total, before.total + kTouched - kSlack);
  EXPECT_LT(touched.total, before.total + kReserved / 2);
  EXPECT_GE(touched.made, before.made + kTouched - kSlack);
  EXPECT_GE(read.total, touched.total + kTouched - kSlack) << "the file's pages";
  // (A sanitizer's shadow of the pages read is made: an eighth of them.)
  EXPECT_LT(read.made, touched.made + kTouched / 4) << "the file's pages";
}

}  // namespace
}  // namespace base
