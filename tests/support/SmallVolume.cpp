#include "SmallVolume.h"

#include "IsolatedSettings.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace skelby::test {
namespace {

// Writes the whole text into a file of /proc; false when it cannot. Safe
// after a fork: system calls only.
bool writeProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

// Which step of making the volume failed, by the number the child reports.
const char* stepName(int step) {
  switch (step) {
    case 1: return "a user and mount namespace";
    case 2: return "the namespace's user and group";
    case 3: return "private mounts";
    default: return "a small tmpfs";
  }
}

}  // namespace

SmallVolume::SmallVolume(std::size_t bytes) {
  static std::atomic<int> made{0};
  const std::filesystem::path mountPoint = testRoot() / ("small-volume-" + std::to_string(++made));
  std::filesystem::create_directories(mountPoint);
  // Everything the child needs is made before the fork: after it, only
  // system calls are safe in a process that may have threads.
  const std::string userMap = "0 " + std::to_string(::getuid()) + " 1\n";
  const std::string groupMap = "0 " + std::to_string(::getgid()) + " 1\n";
  const std::string options = "size=" + std::to_string(bytes);
  const std::string target = mountPoint.string();

  int report[2], alive[2];
  if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(alive, O_CLOEXEC) != 0) {
    whyNot_ = std::string("no pipe: ") + std::strerror(errno);
    return;
  }
  holder_ = ::fork();
  if (holder_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::close(report[0]);
    ::close(alive[1]);
    int failure[2] = {0, 0};  // the step, the error number
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      failure[0] = 1;
    } else if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", userMap) ||
               !writeProcFile("/proc/self/gid_map", groupMap)) {
      failure[0] = 2;
    } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      failure[0] = 3;
    } else if (::mount("tmpfs", target.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      failure[0] = 4;
    }
    failure[1] = errno;
    [[maybe_unused]] const ssize_t sent = ::write(report[1], failure, sizeof failure);
    ::close(report[1]);
    // Holds the volume until the test lets go of it (or ends).
    char byte = 0;
    while (failure[0] == 0 && ::read(alive[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
  }
  ::close(report[1]);
  ::close(alive[0]);
  alive_ = alive[1];
  if (holder_ < 0) {
    whyNot_ = std::string("no process to hold it: ") + std::strerror(errno);
    ::close(report[0]);
    return;
  }
  int failure[2] = {-1, 0};
  ssize_t got = 0;
  while ((got = ::read(report[0], failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got != static_cast<ssize_t>(sizeof failure)) {
    whyNot_ = "the process that was to hold it ended";
  } else if (failure[0] != 0) {
    whyNot_ = std::string("this system gives the test no ") + stepName(failure[0]) + ": " + std::strerror(failure[1]);
  } else {
    made_ = true;
    folder_ = std::filesystem::path("/proc") / std::to_string(holder_) / "root" / mountPoint.relative_path();
  }
}

SmallVolume::~SmallVolume() {
  if (alive_ >= 0) ::close(alive_);
  if (holder_ > 0) {
    while (::waitpid(holder_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace skelby::test
