/*
 * Sets the immutable flag on a folder and forks a watcher that clears the flag once the pipe's
 * write end closes, which happens on release() or whenever the test process ends.
 */
#include "ImmutableFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace skelby::test {

ImmutableFolder::ImmutableFolder(const std::filesystem::path& folder) {
  folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // On a failure before the fork, made_ stays false and the folder is left as it was.
  if (folder_ < 0 || ::ioctl(folder_, FS_IOC_GETFLAGS, &flags_) != 0) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  watcher_ = ::fork();
  if (watcher_ == 0) {
    // Only calls that are safe after a fork: it waits for the write end to close.
    ::setsid();
    ::signal(SIGTERM, SIG_IGN);
    ::close(ends[1]);
    char byte = 0;
    while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
    // The watcher's own copies of the flags and descriptor restore the folder even after its
    // parent has died.
    const int plain = flags_ & ~FS_IMMUTABLE_FL;
    ::ioctl(folder_, FS_IOC_SETFLAGS, &plain);
    ::_exit(0);
  }
  ::close(ends[0]);
  alive_ = ends[1];
  const int locked = flags_ | FS_IMMUTABLE_FL;
  made_ = watcher_ > 0 && ::ioctl(folder_, FS_IOC_SETFLAGS, &locked) == 0;
}

void ImmutableFolder::release() {
  // Restores the flags first; closing the pipe then wakes the watcher, which clears the flag again
  // and exits for waitpid.
  if (made_) ::ioctl(folder_, FS_IOC_SETFLAGS, &flags_);
  made_ = false;
  if (alive_ >= 0) ::close(alive_);
  alive_ = -1;
  if (watcher_ > 0) {
    while (::waitpid(watcher_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  watcher_ = -1;
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
}

}  // namespace skelby::test
