#pragma once
// One package download at a time per user: two running copies of the program
// share the private download folder, and one's download or cancel would
// replace or remove the other's package. The lock is a file in that folder,
// held (flock) for as long as a download runs; the system lets go of it when
// the process ends, however it ends.

#include "base/Result.h"

#include <filesystem>
#include <memory>
#include <string>

namespace update {

inline constexpr const char* kDownloadLockName = ".download.lock";

class DownloadLock {
 public:
  // Takes the lock in `folder` without waiting; an error when another
  // process (or another holder in this one) has it, or it cannot be made.
  // `programName` names the other copy in the error.
  static base::Result<DownloadLock> take(const std::filesystem::path& folder, const std::string& programName);

  DownloadLock(DownloadLock&&) noexcept = default;
  DownloadLock& operator=(DownloadLock&&) noexcept = default;
  ~DownloadLock() = default;

  // The folder the lock was taken in.
  const std::filesystem::path& folder() const;

 private:
  struct Held;
  explicit DownloadLock(std::shared_ptr<Held> held) : held_(std::move(held)) {}
  std::shared_ptr<Held> held_;
};

}  // namespace update
