// Programs started by the kit report how they ended even where GNUstep
// collects every child that ends (as it does, from the main loop, once it
// has run a task of its own such as its notification server), and a program
// that could not start is told apart from one still running when its time
// was up.
#include "KeptEnvironment.h"
#include "PollUntil.h"
#include "RunLoopUntil.h"
#include "StandardErrorCapture.h"
#include "base/Descriptor.h"
#include "base/ProcessTree.h"
#include "kit/ChildProcess.h"
#include "objc/Ref.h"
#include "objc/ns/Task.h"

#include <gtest/gtest.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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
    const base::Result<void> started =
        Pelkit::launchWatched("/bin/sh", {"-c", "exit 3"}, [&](int status) { statuses.push_back(status); });
    ASSERT_TRUE(started) << started.error().text();
    skelby::test::runLoopFor(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(skelby::test::runLoopUntil([&] { return statuses.size() == kPrograms; }))
      << statuses.size() << " of " << kPrograms << " programs were reported";
  for (int status : statuses) {
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
  }
}

TEST(child_process, captured_output_keeps_each_argument_whole) {
  letGnustepCollectChildren();
  const base::Result<std::string> printed = Pelkit::runAndCapture("printf", {"%s|", "a b", "$(c)"}, std::chrono::seconds(10));
  ASSERT_TRUE(printed) << printed.error().text();
  EXPECT_EQ(*printed, "a b|$(c)|");
}

// Every way a program can fail to give what was asked of it, each with its
// own sentence: one that could not start keeps the system's reason and error
// number, one still running when its time is up says so, and neither is
// taken for the other.
TEST(child_process, each_failure_says_what_happened) {
  letGnustepCollectChildren();
  using namespace std::chrono_literals;
  struct Case {
    const char* title;
    std::string program;
    std::vector<std::string> arguments;
    std::chrono::milliseconds limit;
    std::string text;  // the error's text
    int errorNumber;   // the system's, when it gave one
    bool stillRunning;
  };
  const Case cases[] = {
      {"not on the PATH", "no-such-program-here", {}, 10s,
       "no-such-program-here could not be started: No such file or directory", ENOENT, false},
      {"not a program", "/", {}, 10s, "/ could not be started: Permission denied", EACCES, false},
      {"still running", "/bin/sleep", {"30"}, 200ms, "sleep is still running after 200 ms", 0, true},
      {"still running, in seconds", "/bin/sleep", {"30"}, 1s, "sleep is still running after 1 second", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const auto start = std::chrono::steady_clock::now();
    const base::Result<int> waited = Pelkit::runAndWait(c.program, c.arguments, c.limit);
    ASSERT_FALSE(waited);
    EXPECT_EQ(waited.error().text(), c.text);
    EXPECT_EQ(waited.error().errorNumber(), c.errorNumber);
    EXPECT_EQ(Pelkit::stillRunning(waited.error()), c.stillRunning);
    // Given up on at its limit, not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, c.limit + 5s);

    const base::Result<std::string> captured = Pelkit::runAndCapture(c.program, c.arguments, c.limit);
    ASSERT_FALSE(captured);
    EXPECT_EQ(captured.error().text(), c.text);
    EXPECT_EQ(captured.error().errorNumber(), c.errorNumber);
  }
  for (const auto& [program, errorNumber] : {std::pair{"/", EACCES}, std::pair{"no-such-program-here", ENOENT}}) {
    SCOPED_TRACE(program);
    const base::Result<void> started = Pelkit::launchWatched(program, {}, nullptr);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().errorNumber(), errorNumber);
    EXPECT_NE(started.error().text().find(" could not be started: "), std::string::npos) << started.error().text();
  }
  const base::Result<Pelkit::StoppableProgram> connected = Pelkit::launchConnectedStoppable("no-such-program-here", {}, {});
  ASSERT_FALSE(connected);
  EXPECT_EQ(connected.error().text(), "no-such-program-here could not be started: No such file or directory");
  EXPECT_EQ(connected.error().errorNumber(), ENOENT);
}

// Capturing is bounded in time and in size: a program that closes its output
// and goes on, or that keeps writing, is not waited for; one that fails says
// how it ended.
TEST(child_process, capturing_stops_at_its_limits_and_at_a_failure) {
  letGnustepCollectChildren();
  using namespace std::chrono_literals;
  const auto start = std::chrono::steady_clock::now();
  const base::Result<std::string> quietButRunning =
      Pelkit::runAndCapture("/bin/sh", {"-c", "echo early; exec >/dev/null; sleep 30"}, 300ms);
  ASSERT_FALSE(quietButRunning);
  EXPECT_TRUE(Pelkit::stillRunning(quietButRunning.error())) << quietButRunning.error().text();
  const base::Result<std::string> endless = Pelkit::runAndCapture("/bin/sh", {"-c", "exec cat /dev/zero"}, 30s);
  ASSERT_FALSE(endless);
  EXPECT_EQ(endless.error().text(), "sh wrote more than 1048576 bytes");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);

  const base::Result<std::string> failed = Pelkit::runAndCapture("/bin/sh", {"-c", "echo partial; exit 1"}, 10s);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "sh ended with status 1");
  const base::Result<std::string> killed = Pelkit::runAndCapture("/bin/sh", {"-c", "kill -9 $$"}, 10s);
  ASSERT_FALSE(killed);
  EXPECT_EQ(killed.error().text(), "sh was stopped by signal 9");
}

TEST(child_process, waiting_for_a_program_ends_with_it_not_with_what_it_left_running) {
  letGnustepCollectChildren();
  const base::Result<int> failed = Pelkit::runAndWait("/bin/sh", {"-c", "exit 3"}, std::chrono::seconds(10));
  ASSERT_TRUE(failed && WIFEXITED(*failed));
  EXPECT_EQ(WEXITSTATUS(*failed), 3);
  // A program that leaves a child holding its output open has still ended.
  const auto start = std::chrono::steady_clock::now();
  const base::Result<int> ended = Pelkit::runAndWait("/bin/sh", {"-c", "sleep 30 & exit 0"}, std::chrono::seconds(10));
  ASSERT_TRUE(ended && WIFEXITED(*ended));
  EXPECT_EQ(WEXITSTATUS(*ended), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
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
    ASSERT_TRUE(Pelkit::launchWatched("/bin/sh", {"-c", script}, [&](int status) { endStatus = status; }));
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

// Whether the program of `started` has ended within `timeout` (its watcher
// ends with it).
bool endsWithin(const Pelkit::StoppableProgram& started, std::chrono::milliseconds timeout) {
  pollfd ended{started.watcher.get(), POLLIN, 0};
  return ::poll(&ended, 1, static_cast<int>(timeout.count())) == 1;
}

TEST(child_process, a_connected_program_talks_over_its_channel_and_starts_with_no_blocked_signals) {
  // The program blocks its quit signals; what it starts must not inherit that.
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &quit, nullptr);
  const std::vector<std::string> environment = {"PATH=/usr/bin:/bin"};
  base::Result<Pelkit::StoppableProgram> started = Pelkit::launchConnectedStoppable(
      "/bin/sh", {"-c", "grep SigBlk /proc/self/status >&3; read line <&3; printf \"got %s\" \"$line\" >&3"},
      environment);
  pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);
  ASSERT_TRUE(started) << started.error().text();
  EXPECT_EQ(readChannel(started->channel.get(), 25), "SigBlk:\t0000000000000000\n");
  ASSERT_EQ(::write(started->channel.get(), "hello\n", 6), 6);
  EXPECT_EQ(readChannel(started->channel.get(), 9), "got hello");
  started->channel.close();
  EXPECT_TRUE(endsWithin(*started, std::chrono::seconds(10)));

  // Closing our end is all it takes for the program to see the end of its
  // channel: no process of ours holds a copy.
  base::Result<Pelkit::StoppableProgram> second =
      Pelkit::launchConnectedStoppable("/bin/sh", {"-c", "cat <&3 >/dev/null"}, environment);
  ASSERT_TRUE(second) << second.error().text();
  second->channel.close();
  EXPECT_TRUE(endsWithin(*second, std::chrono::seconds(10)));

  // One that does not answer is ended on demand.
  base::Result<Pelkit::StoppableProgram> deaf =
      Pelkit::launchConnectedStoppable("/bin/sh", {"-c", "trap '' TERM HUP; while :; do sleep 1; done"}, environment);
  ASSERT_TRUE(deaf) << deaf.error().text();
  EXPECT_FALSE(endsWithin(*deaf, std::chrono::milliseconds(0)));
  Pelkit::stop(*deaf);
  EXPECT_TRUE(endsWithin(*deaf, std::chrono::seconds(10)));
}

// A web engine's page process, busy in a script, outlived the helper that
// started it, and the helper's starter: whatever a connected program starts
// ends with it, however it ends, also a process that left it for a session
// of its own.
TEST(child_process, nothing_a_connected_program_started_outlives_it) {
  const struct {
    const char* name;
    const char* script;  // writes the pid of what it started, ten digits, to its channel
    bool stopped;        // stop() ends it; else it ends by itself
  } cases[] = {
      {"it ends by itself", "sleep 60 & printf '%010d' $! >&3; read line <&3", false},
      {"it is stopped", "sleep 60 & printf '%010d' $! >&3; wait", true},
      {"it kills itself", "sleep 60 & printf '%010d' $! >&3; read line <&3; kill -KILL $$", false},
      {"what it started left it for a session of its own",
       "setsid -f sh -c 'printf \"%010d\" $$ >&3; exec sleep 60'; read line <&3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base::Result<Pelkit::StoppableProgram> started =
        Pelkit::launchConnectedStoppable("/bin/sh", {"-c", c.script}, {"PATH=/usr/bin:/bin"});
    ASSERT_TRUE(started) << started.error().text();
    const std::string pidText = readChannel(started->channel.get(), 10);
    ASSERT_EQ(pidText.size(), 10u);
    const pid_t left = static_cast<pid_t>(std::stol(pidText));
    ASSERT_TRUE(base::isRunning(left));
    if (c.stopped) {
      Pelkit::stop(*started);
    } else {
      ASSERT_EQ(::write(started->channel.get(), "go\n", 3), 3);
    }
    ASSERT_TRUE(endsWithin(*started, std::chrono::seconds(10)));
    // Its watcher ends only once all is gone.
    EXPECT_FALSE(base::isRunning(left)) << base::commandOf(left);
  }
}

// A connected program's messages went where the program itself sent them:
// the web view helper relayed them through a pipe of its own, which died
// with it, and the report of a sanitizer or an abort that ended it reached
// no log. They go to the system log, its last lines too, however much it
// wrote before them.
TEST(child_process, a_connected_programs_messages_reach_the_system_log_its_last_words_included) {
  skelby::test::KeptEnvironmentVariable debugLog("SKELBY_DEBUG_LOG");
  setenv("SKELBY_DEBUG_LOG", "1", 1);
  const struct {
    const char* name;
    int linesBefore;
  } cases[] = {{"a few lines before", 3}, {"more lines before than the log takes", 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    skelby::test::StandardErrorCapture log;
    base::Result<Pelkit::StoppableProgram> started = Pelkit::launchConnectedStoppable(
        "/bin/sh",
        {"-c", "for i in $(seq 1 " + std::to_string(c.linesBefore) + "); do echo \"said $i\"; done; " +
                   "echo 'report: one'; echo 'report: two' >&2; kill -ABRT $$"},
        {"PATH=/usr/bin:/bin"});
    ASSERT_TRUE(started) << started.error().text();
    EXPECT_TRUE(endsWithin(*started, std::chrono::seconds(10)));
    EXPECT_TRUE(skelby::test::pollUntil(
        [&] { return log.sofar().find("sh: report: one\nsh: report: two\n") != std::string::npos; },
        std::chrono::seconds(10)))
        << log.sofar();
    const std::string text = log.text();
    EXPECT_NE(text.find("sh: said 1\n"), std::string::npos) << text;
    if (c.linesBefore > 100) {
      EXPECT_NE(text.find(" lines left out)\n"), std::string::npos) << text;
    }
  }
}

// A connected program's terminal escape sequences reached the terminal the
// debug log is copied to, where they drove it, and a NUL cut its line short
// there and in the system log: each line comes whole, its control bytes
// shown escaped.
TEST(child_process, a_connected_programs_control_bytes_reach_the_log_escaped_on_one_line) {
  skelby::test::KeptEnvironmentVariable debugLog("SKELBY_DEBUG_LOG");
  setenv("SKELBY_DEBUG_LOG", "1", 1);
  skelby::test::StandardErrorCapture log;
  base::Result<Pelkit::StoppableProgram> started = Pelkit::launchConnectedStoppable(
      "/bin/sh", {"-c", "printf 'in \\033[31mred\\033[0m, a NUL \\000 and on\\n'"}, {"PATH=/usr/bin:/bin"});
  ASSERT_TRUE(started) << started.error().text();
  EXPECT_TRUE(endsWithin(*started, std::chrono::seconds(10)));
  EXPECT_TRUE(skelby::test::pollUntil(
      [&] { return log.sofar().find("sh: in \\x1b[31mred\\x1b[0m, a NUL \\x00 and on\n") != std::string::npos; },
      std::chrono::seconds(10)))
      << log.sofar();
}

// Makes pidfd_open fail on the calling thread, and in what it starts, as a
// kernel before Linux 5.3 or a sandbox that forbids the call does.
bool refusePidfdOpen() {
#if defined(__x86_64__)
  constexpr unsigned kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
  constexpr unsigned kArchitecture = AUDIT_ARCH_AARCH64;
#else
  return false;
#endif
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Whether a process whose arguments include `marker` runs.
bool runs(const std::string& marker) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    const std::string arguments{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (arguments.find(marker) != std::string::npos) return true;
  }
  return false;
}

// A program that could not be watched could not be stopped: it is an error,
// and the program is not left running.
TEST(child_process, a_program_that_cannot_be_watched_is_refused_and_ended) {
  const std::string marker = "0.0" + std::to_string(::getpid());  // a duration sleep accepts
  bool refused = false, leftRunning = true;
  std::optional<base::Result<Pelkit::StoppableProgram>> started;
  // On a thread of its own, which the filter stays on; it lives until the
  // program is seen gone, since the program also dies with it.
  std::thread([&] {
    refused = refusePidfdOpen();
    if (!refused) return;
    started = Pelkit::launchConnectedStoppable("/bin/sleep", {"60", marker}, {});
    leftRunning = !skelby::test::pollUntil([&] { return !runs(marker); }, std::chrono::seconds(10));
  }).join();
  if (!refused) GTEST_SKIP() << "no system call filter here";
  ASSERT_TRUE(started);
  ASSERT_FALSE(*started);
  EXPECT_EQ(started->error().errorNumber(), ENOSYS);
  EXPECT_EQ(started->error().text(), "sleep cannot be watched: Function not implemented");
  EXPECT_FALSE(leftRunning);
}

}  // namespace
