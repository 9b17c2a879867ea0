#include "KitReplacingFiles.h"

#include "kit/AtomicSave.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace update {

base::Result<std::filesystem::path> KitReplacingFiles::replacementFolder(const std::filesystem::path& destination) {
  return Pelkit::atomicSaveLocation(destination);
}

base::Result<void> KitReplacingFiles::replace(const std::filesystem::path& destination,
                                              const std::filesystem::path& withItem) {
  return Pelkit::atomicSaveReplace(destination, withItem, Pelkit::TempFolder::Delete);
}

void KitReplacingFiles::remove(const std::filesystem::path& item) {
  std::error_code ignored;
  std::filesystem::remove_all(item, ignored);
}

void KitReplacingFiles::removeStaleReplacements(const std::filesystem::path& destination,
                                                std::chrono::milliseconds olderThan) {
  const auto now = std::chrono::system_clock::now();
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::absolute(destination, error).parent_path();
  for (std::filesystem::directory_iterator item(parent, error), end; !error && item != end; item.increment(error)) {
    if (!Pelkit::isAtomicSaveLocationOf(item->path(), destination)) continue;
    // A real folder of this user's, never a link to one.
    struct stat status {};
    if (::lstat(item->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) continue;
    const auto changed = std::chrono::system_clock::time_point(std::chrono::seconds(status.st_mtim.tv_sec) +
                                                                std::chrono::nanoseconds(status.st_mtim.tv_nsec));
    if (now - changed < olderThan) continue;
    remove(item->path());
  }
}

}  // namespace update
