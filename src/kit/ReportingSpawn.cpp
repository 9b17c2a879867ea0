#include "ReportingSpawn.h"

#include "base/Descriptor.h"
#include "base/DurableFile.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

extern char** environ;

namespace Pelkit {
namespace {

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The file `program` names, found as execvp would (here, because a child of
// a threaded process may not allocate).
std::optional<std::string> resolve(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    std::string candidate = folder.empty() ? program : std::string(folder) + "/" + program;
    if (isExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

// The bytes of `value`, as a pipe between the child and us carries them.
template <typename T>
std::string_view bytesOf(const T& value) {
  return std::string_view(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads exactly `size` bytes; false at the end of the pipe or on an error.
bool readAll(int fd, void* data, std::size_t size) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t count = ::read(fd, bytes, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

struct Pipe {
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      read.reset(ends[0]);
      write.reset(ends[1]);
    }
  }
  bool ok() const { return read.get() >= 0; }
  base::Descriptor read;
  base::Descriptor write;
};

// Everything the children need, made before forking: after fork a child of a
// threaded process may only call async-signal-safe functions.
struct Start {
  const char* file;
  char* const* argv;
  char* const* envp;
  int input;
  int output;
  int error;       // -1: the program's own
  int channel;     // -1: none
  int startError;  // write end: errno when the program could not run
  int status;      // write end: the program's wait status
  pid_t starter;   // > 0: the watcher and the program die with it
};

// `signal` when the parent goes; false when it already went.
bool signalledWhenParentGoes(pid_t parent, int signal) {
  return ::prctl(PR_SET_PDEATHSIG, signal) == 0 && ::getppid() == parent;
}
bool dieWithParent(pid_t parent) { return signalledWhenParentGoes(parent, SIGKILL); }

// What asks the watcher to end its program and all under it: stop(), and
// the end of its starter.
constexpr int kEndSignal = SIGTERM;

// The wait status of `program`, a child of the watcher, reaping the other
// children that end meanwhile (whatever the program left behind comes to
// the watcher); the program is killed once `signals` reads kEndSignal.
int awaitProgram(pid_t program, int signals) {
  while (true) {
    int status = 0;
    const pid_t ended = ::waitpid(-1, &status, WNOHANG);
    if (ended == program) return status;
    if (ended > 0 || (ended < 0 && errno == EINTR)) continue;
    if (ended < 0) return -1;
    signalfd_siginfo received{};
    const ssize_t count = ::read(signals, &received, sizeof received);
    if (count < 0 && errno != EINTR) return -1;
    if (count == sizeof received && static_cast<int>(received.ssi_signo) == kEndSignal) ::kill(program, SIGKILL);
  }
}

// The decimal digits of `number` at `out`, which has room; where they end.
char* decimal(char* out, unsigned long number) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// Kills every child of the watcher, and what each one leaves, until none is
// left: a program's own children (a web engine's processes, their sandbox)
// come to the watcher as the program ends, and theirs as they end. Without
// the kernel's list of children nothing is known to kill, and nothing is
// waited for.
void endEverythingLeft() {
  char path[64] = "/proc/self/task/";
  char* end = decimal(path + 16, static_cast<unsigned long>(::getpid()));
  const char tail[] = "/children";
  for (const char c : tail) *end++ = c;
  while (true) {
    const int list = ::open(path, O_RDONLY | O_CLOEXEC);
    if (list < 0) return;
    char text[4096];
    const ssize_t count = ::read(list, text, sizeof text);
    ::close(list);
    unsigned long pid = 0;
    for (ssize_t i = 0; i < std::max<ssize_t>(count, 0); ++i) {
      if (text[i] >= '0' && text[i] <= '9') {
        pid = pid * 10 + static_cast<unsigned long>(text[i] - '0');
      } else if (pid != 0) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        pid = 0;
      }
    }
    if (pid != 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
    if (::waitpid(-1, nullptr, 0) < 0 && errno == ECHILD) return;
  }
}

// The channel at its agreed number, open across exec (dup2 to the same
// number would keep close-on-exec).
bool passChannel(int channel) {
  if (channel < 0) return true;
  if (channel == kChildChannelFd) return ::fcntl(channel, F_SETFD, 0) == 0;
  return ::dup2(channel, kChildChannelFd) >= 0;
}

[[noreturn]] void runProgram(Start start, pid_t watcher) {
  if (start.starter > 0 && !dieWithParent(watcher)) ::_exit(127);
  // The start-error pipe must outlive the channel taking its number.
  if (start.channel >= 0 && start.startError == kChildChannelFd) {
    start.startError = ::fcntl(start.startError, F_DUPFD_CLOEXEC, kChildChannelFd + 1);
  }
  // Handlers and blocked signals are the program's own business.
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) ::signal(sig, SIG_DFL);
  }
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (::dup2(start.input, STDIN_FILENO) >= 0 && (start.output < 0 || ::dup2(start.output, STDOUT_FILENO) >= 0) &&
      (start.error < 0 || ::dup2(start.error, STDERR_FILENO) >= 0) && passChannel(start.channel)) {
    // Nothing else of ours reaches the program.
    ::close_range(start.channel >= 0 ? kChildChannelFd + 1 : STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(start.file, start.argv, start.envp);
  }
  const int error = errno;
  // Nothing more can be done here when the parent has stopped listening.
  base::writeAllTo(start.startError, bytesOf(error));
  ::_exit(127);
}

// A watcher that ends with its starter is the reaper of all the program
// leaves: once the program has ended, been stopped, or the starter has gone,
// however it went, nothing the program started is left running either.
// (Another's program may leave a process on purpose: a browser the desktop's
// opener started.)
[[noreturn]] void watch(const Start& start) {
  ::signal(SIGCHLD, SIG_DFL);  // the watcher collects its program itself
  const bool endsWhole = start.starter > 0;
  sigset_t watched;
  ::sigemptyset(&watched);
  ::sigaddset(&watched, SIGCHLD);
  ::sigaddset(&watched, kEndSignal);
  if (endsWhole) {
    ::sigprocmask(SIG_BLOCK, &watched, nullptr);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (!signalledWhenParentGoes(start.starter, kEndSignal)) ::_exit(0);
  }
  const pid_t watcher = ::getpid();
  const pid_t program = ::fork();
  if (program == 0) runProgram(start, watcher);
  // The watcher keeps only its status pipe: a descriptor it held would keep
  // the program's channel, or any other pipe of ours, open for as long as
  // the program runs.
  if (start.status > STDERR_FILENO + 1) ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(start.status) - 1, 0);
  ::close_range(static_cast<unsigned>(start.status) + 1, ~0U, 0);
  int status = -1;
  const int signals = endsWhole && program > 0 ? ::signalfd(-1, &watched, SFD_CLOEXEC) : -1;
  if (signals >= 0) {
    status = awaitProgram(program, signals);
  } else if (program > 0) {
    if (endsWhole) {
      // Unwatched, the end signal ends the watcher, and the program with it.
      ::signal(kEndSignal, SIG_DFL);
      ::sigprocmask(SIG_UNBLOCK, &watched, nullptr);
    }
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (endsWhole) endEverythingLeft();
  base::writeAllTo(start.status, bytesOf(status));
  ::_exit(0);
}

}  // namespace

ReportingChild spawnReporting(const std::string& program, const std::vector<std::string>& arguments, int outputFd,
                              int channelFd, int errorFd, const SpawnOptions& options) {
  const std::optional<std::string> file = resolve(program);
  if (!file) return {ENOENT};
  const base::Descriptor devNull(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  Pipe startError, status;
  if (devNull.get() < 0 || !startError.ok() || !status.ok()) return {errno != 0 ? errno : EMFILE};

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (options.environment != nullptr) {
    for (const std::string& entry : *options.environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
  }
  const Start start{file->c_str(),
                    argv.data(),
                    options.environment != nullptr ? envp.data() : environ,
                    devNull.get(),
                    outputFd,
                    errorFd,
                    channelFd,
                    startError.write.get(),
                    status.write.get(),
                    options.endsWithStarter ? ::getpid() : 0};

  const pid_t watcher = ::fork();
  if (watcher < 0) return {errno};
  if (watcher == 0) watch(start);
  startError.write.close();
  status.write.close();

  int error = 0;
  if (readAll(startError.read.get(), &error, sizeof error)) {
    awaitReportedStatus({error, watcher, -1});
    return {error};
  }
  return {0, watcher, status.read.release()};
}

int awaitReportedStatus(const ReportingChild& child) {
  int status = -1;
  if (child.statusFd >= 0) {
    if (!readAll(child.statusFd, &status, sizeof status)) status = -1;
    ::close(child.statusFd);
  }
  if (child.watcher > 0) {
    while (::waitpid(child.watcher, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  return status;
}

}  // namespace Pelkit
