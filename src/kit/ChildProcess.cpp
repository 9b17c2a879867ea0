#include "ChildProcess.h"

#include "ReportingSpawn.h"
#include "base/Descriptor.h"
#include "corvane/MainThreadCall.h"
#include "corvane/SystemLog.h"
#include "objc/ns/Thread.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <string_view>
#include <thread>

namespace Pelkit {
namespace {

// At most this many lines of a started program's messages reach the system
// log, each cut at kLoggedLineLength; the rest is read and dropped, so that
// a chatty program (a browser the opener started) never fills the pipe.
constexpr int kLoggedLines = 40;
constexpr std::size_t kLoggedLineLength = 400;
// Of a connected program's messages past those, the last this many: a
// sanitizer's report or an abort's message that ends it fits.
constexpr std::size_t kLastLoggedLines = 60;

// The most a program's output that is captured may hold: what the program
// asks of the programs it runs is a line or a few.
constexpr std::size_t kMaximumCapturedOutput = 1 << 20;

// The name a message gives the program: its file's name (the whole path
// when that names none).
std::string nameOf(const std::string& program) {
  const std::string name = program.substr(program.rfind('/') + 1);
  return name.empty() ? program : name;
}

// A pipe whose write end a started program gets for its messages: each line
// goes to the system log under the program's name, never to the terminal,
// which the program keeps quiet. The read end is drained on a thread of its
// own until every holder of the write end has closed it. Past the first
// kLoggedLines, the last `lastLines` lines still reach the log once the pipe
// closes, after a line that counts those left out: what a program writes as
// it dies comes last.
base::Descriptor messagesToSystemLog(const std::string& program, std::size_t lastLines = 0) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return base::Descriptor(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  base::Descriptor readEnd(ends[0]), writeEnd(ends[1]);
  ns::Thread::becomeMultiThreaded();
  std::thread([fd = readEnd.release(), name = nameOf(program), lastLines] {
    const base::Descriptor messages(fd);
    std::string line;
    int logged = 0;
    std::deque<std::string> last;
    std::size_t leftOut = 0;
    const auto logLine = [&] {
      if (line.empty()) return;
      if (logged < kLoggedLines) {
        crv::systemDebugLog(name + ": " + line.substr(0, kLoggedLineLength));
        ++logged;
      } else if (lastLines > 0) {
        last.push_back(line.substr(0, kLoggedLineLength));
        if (last.size() > lastLines) {
          last.pop_front();
          ++leftOut;
        }
      }
      line.clear();
    };
    std::array<char, 4096> buffer{};
    while (true) {
      const ssize_t count = ::read(messages.get(), buffer.data(), buffer.size());
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      for (const char c : std::string_view(buffer.data(), static_cast<std::size_t>(count))) {
        if (c == '\n') {
          logLine();
        } else if (line.size() <= kLoggedLineLength) {
          line += c;
        }
      }
    }
    logLine();
    if (leftOut > 0) crv::systemDebugLog(name + ": (" + std::to_string(leftOut) + " lines left out)");
    for (const std::string& kept : last) crv::systemDebugLog(name + ": " + kept);
  }).detach();
  return base::Descriptor(writeEnd.release());
}

base::Error couldNotStart(const std::string& program, int error) {
  return base::Error(nameOf(program) + " could not be started", base::Error::ofSystem(error));
}

std::string durationText(std::chrono::milliseconds limit) {
  if (limit.count() % 1000 != 0) return std::to_string(limit.count()) + " ms";
  const auto seconds = limit.count() / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

base::Error stillRunningAfter(const std::string& program, std::chrono::milliseconds limit) {
  return base::Error(nameOf(program) + " is still running after " + durationText(limit), kStillRunning);
}

using Deadline = std::chrono::steady_clock::time_point;

// Whether `fd` has something to read (or its end) before `deadline`.
bool readableBefore(int fd, Deadline deadline) {
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    const int count = ::poll(&ready, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (count > 0) return true;
    if (count == 0 || errno != EINTR) return false;
  }
}

// Waits for the started program on a thread of its own, as it may run for as
// long as it likes (a browser opened in the foreground, say).
void awaitInBackground(const ReportingChild& child, std::function<void(int waitStatus)> ended) {
  ns::Thread::becomeMultiThreaded();
  std::thread([child, ended = std::move(ended)]() mutable {
    const int status = awaitReportedStatus(child);
    if (ended && status >= 0) crv::callOnMainThread([ended = std::move(ended), status] { ended(status); });
  }).detach();
}

// The wait status of a program whose status pipe is readable; an error when
// its watcher went without saying.
base::Result<int> reportedStatus(const std::string& program, const ReportingChild& child) {
  const int status = awaitReportedStatus(child);
  if (status < 0) return base::Error(nameOf(program) + " ended without a status");
  return status;
}

}  // namespace

base::Result<std::string> runAndCapture(const std::string& program, const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds limit) {
  const Deadline deadline = std::chrono::steady_clock::now() + limit;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return couldNotStart(program, errno);
  base::Descriptor readEnd(fds[0]), writeEnd(fds[1]);
  const base::Descriptor messages = messagesToSystemLog(program);
  const ReportingChild child = spawnReporting(program, arguments, writeEnd.get(), -1, messages.get());
  if (child.error != 0) return couldNotStart(program, child.error);
  writeEnd.close();

  std::string output;
  std::array<char, 4096> buffer{};
  while (true) {
    if (!readableBefore(readEnd.get(), deadline)) {
      awaitInBackground(child, nullptr);
      return stillRunningAfter(program, limit);
    }
    const ssize_t count = ::read(readEnd.get(), buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    if (output.size() + static_cast<std::size_t>(count) > kMaximumCapturedOutput) {
      // The rest is not read: the program learns it from its broken pipe.
      awaitInBackground(child, nullptr);
      return base::Error(nameOf(program) + " wrote more than " + std::to_string(kMaximumCapturedOutput) + " bytes");
    }
    output.append(buffer.data(), static_cast<std::size_t>(count));
  }
  // It may have closed its output and still be running.
  if (!readableBefore(child.statusFd, deadline)) {
    awaitInBackground(child, nullptr);
    return stillRunningAfter(program, limit);
  }
  const base::Result<int> status = reportedStatus(program, child);
  if (!status) return status.error();
  if (const base::Result<void> ended = endedWell(program, *status); !ended) return ended.error();
  return output;
}

base::Result<void> endedWell(const std::string& program, int waitStatus) {
  if (WIFSIGNALED(waitStatus)) {
    return base::Error(nameOf(program) + " was stopped by signal " + std::to_string(WTERMSIG(waitStatus)));
  }
  if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0) {
    return base::Error(nameOf(program) + " ended with status " + std::to_string(WEXITSTATUS(waitStatus)));
  }
  return {};
}

base::Result<int> runAndWait(const std::string& program, const std::vector<std::string>& arguments,
                             std::chrono::milliseconds limit) {
  const Deadline deadline = std::chrono::steady_clock::now() + limit;
  const base::Descriptor devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (devNull.get() < 0) return couldNotStart(program, errno);
  // Its messages go to the system log on a thread of their own, whoever keeps them open.
  const base::Descriptor messages = messagesToSystemLog(program);
  const ReportingChild child = spawnReporting(program, arguments, devNull.get(), -1, messages.get());
  if (child.error != 0) return couldNotStart(program, child.error);
  if (!readableBefore(child.statusFd, deadline)) {
    awaitInBackground(child, nullptr);
    return stillRunningAfter(program, limit);
  }
  return reportedStatus(program, child);
}

base::Result<StoppableProgram> launchConnectedStoppable(const std::string& program,
                                                        const std::vector<std::string>& arguments,
                                                        const std::vector<std::string>& environment) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return couldNotStart(program, errno);
  base::Descriptor ours(ends[0]), theirs(ends[1]);
  // Read here, not by the program: what it writes as it dies (a sanitizer's
  // report, an abort's message) would die with a pipe of its own.
  const base::Descriptor messages = messagesToSystemLog(program, kLastLoggedLines);
  const ReportingChild child = spawnReporting(program, arguments, messages.get(), theirs.get(), messages.get(),
                                              SpawnOptions{&environment, /*endsWithStarter=*/true});
  if (child.error != 0) return couldNotStart(program, child.error);
  // The watcher lives as long as the program and is not collected before it
  // ends: its process descriptor cannot name another process.
  StoppableProgram started;
  started.watcher.reset(static_cast<int>(::syscall(SYS_pidfd_open, child.watcher, 0)));
  if (started.watcher.get() < 0) {
    const int error = errno;
    // A program that cannot be stopped is not left running. Unless it has
    // ended already (its watcher gone), the watcher is still ours to kill,
    // and the program dies with it.
    if (error != ESRCH) ::kill(child.watcher, SIGKILL);
    awaitInBackground(child, nullptr);
    return base::Error(nameOf(program) + " cannot be watched", base::Error::ofSystem(error));
  }
  started.channel.reset(ours.release());
  awaitInBackground(child, nullptr);
  return started;
}

void stop(const StoppableProgram& started) {
  // Its watcher kills it and all under it. (glibc 2.36 declares the pidfd
  // calls without C linkage, so they go as system calls.)
  if (started.watcher.get() >= 0) ::syscall(SYS_pidfd_send_signal, started.watcher.get(), SIGTERM, nullptr, 0);
}

base::Result<void> launchWatched(const std::string& program, const std::vector<std::string>& arguments,
                                 std::function<void(int waitStatus)> ended) {
  // The desktop's opener reports each browser it tried and did not find.
  const base::Descriptor messages = messagesToSystemLog(program);
  const ReportingChild child = spawnReporting(program, arguments, messages.get(), -1, messages.get());
  if (child.error != 0) return couldNotStart(program, child.error);
  awaitInBackground(child, std::move(ended));
  return {};
}

}  // namespace Pelkit
