#pragma once
// Another copy of the program, stopped while it holds the settings folder's
// lock (and GNUstep's own, when asked): a child process that takes them as
// the program does and lets go only when told to, or when it ends.

#include "macos/SettingsFolderLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace skelby::test {

class AnotherCopyHoldingTheLock {
 public:
  enum class AlsoGNUstepsLock { No, Yes };

  AnotherCopyHoldingTheLock(const std::filesystem::path& folder, AlsoGNUstepsLock gnustep = AlsoGNUstepsLock::No) {
    int ready[2], release[2];
    if (::pipe(ready) != 0) return;
    if (::pipe(release) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    child_ = ::fork();
    if (child_ == 0) {
      // Only system calls here: the parent may have had threads.
      ::close(ready[0]);
      ::close(release[1]);
      const std::filesystem::path lock = folder / macos::kSettingsFolderLockName;
      const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      char answer = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
      if (answer == 'y' && gnustep == AlsoGNUstepsLock::Yes) {
        ::mkdir((folder / ".lck").c_str(), 0755);
        if (::mkdir((folder / ".lck" / ".GNUstepDefaults.lck").c_str(), 0755) != 0) answer = 'n';
      }
      (void)::write(ready[1], &answer, 1);
      char ignored;
      (void)::read(release[0], &ignored, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    held_ = child_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }
  AnotherCopyHoldingTheLock(const AnotherCopyHoldingTheLock&) = delete;
  AnotherCopyHoldingTheLock& operator=(const AnotherCopyHoldingTheLock&) = delete;
  ~AnotherCopyHoldingTheLock() { end(); }

  bool holds() const { return held_; }
  // The copy ends, as a kill ends it: the system lets go of the settings
  // folder's lock; GNUstep's stays, as a folder.
  void end() {
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace skelby::test
