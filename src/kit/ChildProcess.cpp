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
#include <string_view>
#include <thread>

namespace Pelkit {
namespace {

// At most this many lines of a started program's messages reach the system
// log, each cut at kLoggedLineLength; the rest is read and dropped, so that
// a chatty program (a browser the opener started) never fills the pipe.
constexpr int kLoggedLines = 40;
constexpr std::size_t kLoggedLineLength = 400;

// A pipe whose write end a started program gets for its messages: each line
// goes to the system log under the program's name, never to the terminal,
// which the program keeps quiet. The read end is drained on a thread of its
// own until every holder of the write end has closed it.
base::Descriptor messagesToSystemLog(const std::string& program) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return base::Descriptor(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  base::Descriptor readEnd(ends[0]), writeEnd(ends[1]);
  ns::Thread::becomeMultiThreaded();
  std::thread([fd = readEnd.release(), name = program.substr(program.rfind('/') + 1)] {
    const base::Descriptor messages(fd);
    std::string line;
    int logged = 0;
    const auto logLine = [&] {
      if (!line.empty() && logged < kLoggedLines) {
        crv::systemDebugLog(name + ": " + line.substr(0, kLoggedLineLength));
        ++logged;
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
  }).detach();
  return base::Descriptor(writeEnd.release());
}

}  // namespace

std::optional<std::string> runAndCapture(const std::string& program, const std::vector<std::string>& arguments) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  base::Descriptor readEnd(fds[0]), writeEnd(fds[1]);
  const base::Descriptor messages = messagesToSystemLog(program);
  const ReportingChild child = spawnReporting(program, arguments, writeEnd.get(), -1, messages.get());
  if (child.error != 0) return std::nullopt;
  writeEnd.close();

  std::string output;
  std::array<char, 4096> buffer{};
  while (true) {
    const ssize_t count = ::read(readEnd.get(), buffer.data(), buffer.size());
    if (count > 0) {
      output.append(buffer.data(), static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
  const int status = awaitReportedStatus(child);
  if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return output;
}

namespace {

// Waits for the started program on a thread of its own, as it may run for as
// long as it likes (a browser opened in the foreground, say).
void awaitInBackground(const ReportingChild& child, std::function<void(int waitStatus)> ended) {
  ns::Thread::becomeMultiThreaded();
  std::thread([child, ended = std::move(ended)]() mutable {
    const int status = awaitReportedStatus(child);
    if (ended && status >= 0) crv::callOnMainThread([ended = std::move(ended), status] { ended(status); });
  }).detach();
}

}  // namespace

std::optional<int> runAndWait(const std::string& program, const std::vector<std::string>& arguments,
                              std::chrono::milliseconds limit) {
  const base::Descriptor devNull(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (devNull.get() < 0) return std::nullopt;
  // Its messages go to the system log on a thread of their own, whoever keeps them open.
  const base::Descriptor messages = messagesToSystemLog(program);
  const ReportingChild child = spawnReporting(program, arguments, devNull.get(), -1, messages.get());
  if (child.error != 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd status{child.statusFd, POLLIN, 0};
    const int ready = ::poll(&status, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    if (ready > 0) break;
    if (ready == 0 || errno != EINTR) {
      awaitInBackground(child, nullptr);
      return std::nullopt;
    }
  }
  const int status = awaitReportedStatus(child);
  if (status < 0) return std::nullopt;
  return status;
}

int launchDetached(const std::string& program, const std::vector<std::string>& arguments) {
  return launchWatched(program, arguments, nullptr);
}


int launchConnected(const std::string& program, const std::vector<std::string>& arguments, base::Descriptor& channel,
                    std::function<void(int waitStatus)> ended) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return errno;
  base::Descriptor ours(ends[0]), theirs(ends[1]);
  const ReportingChild child = spawnReporting(program, arguments, -1, theirs.get());
  if (child.error != 0) return child.error;
  channel.reset(ours.release());
  awaitInBackground(child, std::move(ended));
  return 0;
}

int launchConnectedStoppable(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment, StoppableProgram& started) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return errno;
  base::Descriptor ours(ends[0]), theirs(ends[1]);
  const ReportingChild child =
      spawnReporting(program, arguments, -1, theirs.get(), -1, SpawnOptions{&environment, /*endsWithStarter=*/true});
  if (child.error != 0) return child.error;
  // The watcher lives as long as the program and is not collected before it
  // ends: its process descriptor cannot name another process.
  started.watcher.reset(static_cast<int>(::syscall(SYS_pidfd_open, child.watcher, 0)));
  started.channel.reset(ours.release());
  awaitInBackground(child, nullptr);
  return 0;
}

void stop(const StoppableProgram& started) {
  // The program dies with its watcher. (glibc 2.36 declares the pidfd calls
  // without C linkage, so they go as system calls.)
  if (started.watcher.get() >= 0) ::syscall(SYS_pidfd_send_signal, started.watcher.get(), SIGKILL, nullptr, 0);
}

int launchWatched(const std::string& program, const std::vector<std::string>& arguments,
                  std::function<void(int waitStatus)> ended) {
  // The desktop's opener reports each browser it tried and did not find.
  const base::Descriptor messages = messagesToSystemLog(program);
  const ReportingChild child = spawnReporting(program, arguments, messages.get(), -1, messages.get());
  if (child.error != 0) return child.error;
  awaitInBackground(child, std::move(ended));
  return 0;
}

}  // namespace Pelkit
