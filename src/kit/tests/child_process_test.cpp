// Programs started by the kit report how they ended even where GNUstep
// collects every child that ends (as it does, from the main loop, once it
// has run a task of its own such as its notification server).
#include "KeptEnvironment.h"
#include "RunLoopUntil.h"
#include "base/Descriptor.h"
#include "kit/ChildProcess.h"
#include "objc/Ref.h"
#include "objc/ns/Task.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <optional>
#include <vector>

namespace {

// Runs a task through GNUstep, which from then on collects ended children.
void letGnustepCollectChildren() {
  objc::AutoreleasePool pool;
  ns::Task::launched("/bin/sleep", {"0"}).waitUntilExit();
}

TEST(child_process, exit_statuses_reach_the_watcher_while_gnustep_collects_children) {
  letGnustepCollectChildren();
  // Each program ends while the main loop runs, as a desktop opener that
  // fails at once does; GNUstep's collecting gets the chance every time.
  constexpr std::size_t kPrograms = 20;
  std::vector<int> statuses;
  for (std::size_t i = 0; i < kPrograms; ++i) {
    ASSERT_EQ(Pelkit::launchWatched("/bin/sh", {"-c", "exit 3"}, [&](int status) { statuses.push_back(status); }), 0);
    skelby::test::runLoopFor(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return statuses.size() == kPrograms; }))
      << statuses.size() << " of " << kPrograms << " programs were reported";
  for (int status : statuses) {
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
  }
}

TEST(child_process, output_arguments_and_starting_failures) {
  letGnustepCollectChildren();
  EXPECT_EQ(Pelkit::runAndCapture("printf", {"%s|", "a b", "$(c)"}), std::optional<std::string>("a b|$(c)|"));
  EXPECT_EQ(Pelkit::runAndCapture("/bin/sh", {"-c", "echo partial; exit 1"}), std::nullopt);
  EXPECT_EQ(Pelkit::launchWatched("no-such-program-here", {}, nullptr), ENOENT);
  EXPECT_EQ(Pelkit::launchDetached("/", {}), EACCES);
}

TEST(child_process, waiting_for_a_program_ends_with_it_not_with_what_it_left_running) {
  letGnustepCollectChildren();
  const std::optional<int> failed = Pelkit::runAndWait("/bin/sh", {"-c", "exit 3"}, std::chrono::seconds(10));
  ASSERT_TRUE(failed && WIFEXITED(*failed));
  EXPECT_EQ(WEXITSTATUS(*failed), 3);
  // A program that leaves a child holding its output open has still ended.
  const auto start = std::chrono::steady_clock::now();
  const std::optional<int> ended = Pelkit::runAndWait("/bin/sh", {"-c", "sleep 30 & exit 0"}, std::chrono::seconds(10));
  ASSERT_TRUE(ended && WIFEXITED(*ended));
  EXPECT_EQ(WEXITSTATUS(*ended), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // One that does not end in time is given up on, not waited for.
  const auto hangStart = std::chrono::steady_clock::now();
  EXPECT_EQ(Pelkit::runAndWait("/bin/sleep", {"30"}, std::chrono::milliseconds(200)), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - hangStart, std::chrono::seconds(5));
  EXPECT_EQ(Pelkit::runAndWait("no-such-program-here", {}, std::chrono::seconds(1)), std::nullopt);
}

// What the process writes to its standard error while `act` runs (and the
// while after, for messages still on their way).
template <typename Act>
std::string standardErrorOf(Act act, std::chrono::milliseconds after) {
  std::fflush(stderr);
  char pattern[] = "/tmp/skelby-stderr-XXXXXX";
  const base::Descriptor file(::mkstemp(pattern));
  ::unlink(pattern);
  const base::Descriptor saved(::dup(STDERR_FILENO));
  ::dup2(file.get(), STDERR_FILENO);
  act();
  skelby::test::runLoopFor(after);
  std::fflush(stderr);
  ::dup2(saved.get(), STDERR_FILENO);
  std::string text;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t count = ::pread(file.get(), buffer, sizeof buffer, at);
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
    at += count;
  }
  return text;
}

// A started program's messages (the desktop opener's "not found" for each
// browser it tried) go to the system log, and so to the terminal only where
// the debug log is asked for there, a bounded number of lines.
TEST(child_process, a_started_programs_messages_go_to_the_system_log_not_the_terminal) {
  skelby::test::KeptEnvironmentVariable debugLog("SKELBY_DEBUG_LOG");
  // GNUstep's own lines as it connects come before the capture.
  letGnustepCollectChildren();
  skelby::test::runLoopFor(std::chrono::milliseconds(50));
  const std::string script =
      "for i in $(seq 1 60); do echo \"browser$i: not found\" >&2; echo \"said $i\"; done; exit 4";
  const auto launchAndWait = [&] {
    int endStatus = -1;
    ASSERT_EQ(Pelkit::launchWatched("/bin/sh", {"-c", script}, [&](int status) { endStatus = status; }), 0);
    ASSERT_TRUE(skelby::test::runLoopUntil([&] { return endStatus >= 0; }));
  };
  for (const bool debugOnTerminal : {false, true}) {
    SCOPED_TRACE(debugOnTerminal ? "SKELBY_DEBUG_LOG=1" : "no debug log");
    if (debugOnTerminal) {
      setenv("SKELBY_DEBUG_LOG", "1", 1);
    } else {
      unsetenv("SKELBY_DEBUG_LOG");
    }
    const std::string terminal = standardErrorOf(launchAndWait, std::chrono::milliseconds(200));
    if (!debugOnTerminal) {
      EXPECT_EQ(terminal, "");
      continue;
    }
    EXPECT_NE(terminal.find("sh: browser1: not found\n"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("sh: said 1\n"), std::string::npos) << terminal;
    std::size_t lines = 0;
    for (const char c : terminal) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 40u) << "the first lines only:\n" << terminal;
  }
}

// Reads from the channel until `expected` bytes came or it closed.
std::string readChannel(int fd, std::size_t expected) {
  std::string text;
  char buffer[256];
  while (text.size() < expected) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return text;
}

TEST(child_process, a_connected_program_talks_over_its_channel_and_starts_with_no_blocked_signals) {
  // The program blocks its quit signals; what it starts must not inherit that.
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &quit, nullptr);
  base::Descriptor channel;
  int endStatus = -1;
  ASSERT_EQ(Pelkit::launchConnected("/bin/sh",
                                    {"-c", "grep SigBlk /proc/self/status >&3; read line <&3; printf \"got %s\" \"$line\" >&3"},
                                    channel, [&](int status) { endStatus = status; }),
            0);
  EXPECT_EQ(readChannel(channel.get(), 25), "SigBlk:\t0000000000000000\n");
  ASSERT_EQ(::write(channel.get(), "hello\n", 6), 6);
  EXPECT_EQ(readChannel(channel.get(), 9), "got hello");
  channel.close();
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return endStatus >= 0; }));
  EXPECT_TRUE(WIFEXITED(endStatus));
  pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);

  // Closing our end is all it takes for the program to see the end of its
  // channel: no process of ours holds a copy (the starter killed closes it too).
  base::Descriptor second;
  int secondStatus = -1;
  ASSERT_EQ(Pelkit::launchConnected("/bin/sh", {"-c", "cat <&3 >/dev/null"}, second,
                                    [&](int status) { secondStatus = status; }),
            0);
  second.close();
  EXPECT_TRUE(skelby::test::runLoopUntil([&] { return secondStatus >= 0; }));

  base::Descriptor none;
  EXPECT_EQ(Pelkit::launchConnected("no-such-program-here", {}, none, nullptr), ENOENT);
  EXPECT_EQ(none.get(), -1);
}

}  // namespace
