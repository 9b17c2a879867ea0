/*
 * Takes the per-folder download lock. It opens or creates the lock file, checks that it is a
 * regular file, and takes an exclusive flock without waiting. The descriptor lives in Held, and
 * the lock lasts until Held is destroyed and the descriptor closes.
 */
#include "DownloadLock.h"

#include "base/Descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

namespace update {

struct DownloadLock::Held {
  base::Descriptor file;  // closing it lets go of the lock
  std::filesystem::path folder;
};

const std::filesystem::path& DownloadLock::folder() const { return held_->folder; }

// O_NOFOLLOW refuses a symbolic link at the lock's path, and 0600 applies only when the file is
// created. On each error return, held goes and closes the descriptor.
base::Result<DownloadLock> DownloadLock::take(const std::filesystem::path& folder, const std::string& programName) {
  const std::filesystem::path path = folder / kDownloadLockName;
  auto held = std::make_shared<Held>();
  held->folder = folder;
  // Not blocking: a pipe in the lock's place would wait for its other end.
  held->file.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (held->file.get() < 0) {
    const int error = errno;
    return base::Error("The download lock " + path.string() + " cannot be opened", base::Error::ofSystem(error));
  }
  struct stat status {};
  // fstat checks the very file that was opened, not whatever the path names later.
  if (::fstat(held->file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return base::Error("The download lock " + path.string() + " is not a file. Remove it and try again.");
  }
  if (::flock(held->file.get(), LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    // flock conflicts between separate opens even within one process, so this also covers a second
    // holder here.
    if (error == EWOULDBLOCK) {
      return base::Error("Another copy of " + programName +
                         " is downloading an update. Try again once it has finished.");
    }
    return base::Error("The download lock " + path.string() + " cannot be taken", base::Error::ofSystem(error));
  }
  return DownloadLock(std::move(held));
}

}  // namespace update
