#include "TestJanitor.h"

#include "base/ProcessTree.h"
#include "base/WholeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace skelby::test {
namespace {

constexpr char kCleanedUp = 'c';

// The fields of /proc/<pid>/stat after the command's name, its state first;
// empty once the process is gone.
std::string statusFields(pid_t pid) {
  const std::string text = base::systemFileText("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? std::string() : text.substr(close + 2);
}

// Gone, or ended and waiting for its parent to collect it.
bool ended(pid_t pid) { return !base::isRunning(pid); }

bool isKernelThread(pid_t pid) {
  constexpr unsigned long kKernelThreadFlag = 0x00200000;  // PF_KTHREAD
  std::istringstream fields(statusFields(pid));
  std::string skipped;
  for (int field = 0; field < 6; ++field) fields >> skipped;  // state, parent, group, session, terminal, its group
  unsigned long flags = 0;
  return (fields >> flags) && (flags & kKernelThreadFlag) != 0;
}

enum class Carries { Yes, No, NotYet };

// Whether process `pid` runs with `temporary` as its temporary folder. A
// process in the middle of an exec shows no environment until the new
// program's is in place (GNUstep's services exec themselves again as they
// start): not yet known.
Carries carriesTemporaryFolder(pid_t pid, const std::string& temporary) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  if (!file) return Carries::No;  // gone, or another user's
  const std::string wanted = "TMP=" + temporary;
  bool any = false;
  std::string entry;
  while (std::getline(file, entry, '\0')) {
    if (entry == wanted) return Carries::Yes;
    any = true;
  }
  return any || ended(pid) || isKernelThread(pid) ? Carries::No : Carries::NotYet;
}

// The processes, other than this one, that inherited `temporary` from the
// test: the services GNUstep started on demand (the pasteboard and
// notification servers, which outlive the test otherwise), and programs the
// test launched. A service still starting has no port to find it by yet.
std::vector<pid_t> processesStartedHere(const std::string& temporary) {
  std::vector<pid_t> found;
  std::vector<pid_t> notYet;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
    if (pid == getpid()) continue;
    const Carries carries = carriesTemporaryFolder(pid, temporary);
    if (carries == Carries::Yes) found.push_back(pid);
    if (carries == Carries::NotYet) notYet.push_back(pid);
  }
  // An exec takes moments, longer on a busy machine.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!notYet.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::erase_if(notYet, [&](pid_t pid) {
      const Carries carries = carriesTemporaryFolder(pid, temporary);
      if (carries == Carries::Yes) found.push_back(pid);
      return carries != Carries::NotYet;
    });
  }
  return found;
}

[[noreturn]] void watch(int pipe, const std::filesystem::path& root) {
  // A session of its own: CTest ends a test by killing its process group.
  setsid();
  char word = 0;
  ssize_t got = 0;
  do {
    got = read(pipe, &word, 1);
  } while (got < 0 && errno == EINTR);
  if (got == 1 && word == kCleanedUp) _exit(0);
  stopProcessesStartedIn(root);
  std::error_code error;
  if (!std::filesystem::exists(root, error)) _exit(0);
  const std::string note = "test files kept in " + root.string() + " (the test ended without cleaning up)\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, note.data(), note.size());
  _exit(0);
}

}  // namespace

// Asks them to end, then ends those that did not in time: a service busy
// starting up does not act on the request. Each round looks again, until
// one finds nothing left: a service may have started another meanwhile.
void stopProcessesStartedIn(const std::filesystem::path& root) {
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<pid_t> processes = processesStartedHere((root / "tmp").string());
    std::erase_if(processes, ended);
    if (processes.empty()) return;
    for (const pid_t pid : processes) kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (const pid_t pid : processes) {
      while (!ended(pid) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (!ended(pid)) kill(pid, SIGKILL);
    }
  }
}

int startJanitor(const std::filesystem::path& root) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  // Forked twice, so that the janitor is no child of the test: tests wait on
  // the children they start.
  const pid_t middle = fork();
  if (middle < 0) {
    close(ends[0]);
    close(ends[1]);
    return -1;
  }
  if (middle == 0) {
    close(ends[1]);
    if (fork() == 0) watch(ends[0], root);
    _exit(0);
  }
  close(ends[0]);
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  return ends[1];
}

void keepJanitorPipeFromChildren(int pipe) {
  const int flags = fcntl(pipe, F_GETFD);
  if (flags >= 0) fcntl(pipe, F_SETFD, flags | FD_CLOEXEC);
}

void dismissJanitor(int pipe) {
  ssize_t written = 0;
  do {
    written = write(pipe, &kCleanedUp, 1);
  } while (written < 0 && errno == EINTR);
  close(pipe);
}

}  // namespace skelby::test
