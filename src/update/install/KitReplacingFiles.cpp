/*
 * Carries out ReplacingFiles by delegating creation and swap to the kit's atomic save, and adds
 * the removal of fresh folders left behind. removeReplacement and removeStaleReplacements only
 * touch folders that sit in the destination's directory under the kit's name for it, and hand them
 * to removeTransferLeftover.
 */
#include "KitReplacingFiles.h"

#include "TransferLeftover.h"
#include "base/FileTimes.h"
#include "kit/AtomicSave.h"

#include <sys/stat.h>

#include <chrono>
#include <optional>

namespace update {
namespace {

// The time a folder (never a link to one) last changed; none when it is no folder.
std::optional<timespec> folderChanged(const std::filesystem::path& item) {
  struct stat status {};
  // lstat does not follow a link, so a link to a folder counts as no folder and is never aged or
  // removed.
  if (::lstat(item.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  return status.st_mtim;
}

}  // namespace

base::Result<std::filesystem::path> KitReplacingFiles::replacementFolder(const std::filesystem::path& destination) {
  return Pelkit::atomicSaveLocation(destination);
}

base::Result<void> KitReplacingFiles::replace(const std::filesystem::path& destination,
                                              const std::filesystem::path& withItem) {
  // Delete asks the kit to take the fresh folder away along with the swap.
  return Pelkit::atomicSaveReplace(destination, withItem, Pelkit::TempFolder::Delete);
}

void KitReplacingFiles::remove(const std::filesystem::path& item) {
  std::error_code ignored;
  // Errors are dropped, and a path that does not exist removes nothing.
  std::filesystem::remove_all(item, ignored);
}

base::Result<void> KitReplacingFiles::removeReplacement(const std::filesystem::path& folder,
                                                        const std::filesystem::path& destination) {
  // Beside the destination, by the kit's name for it.
  const bool beside = folder.parent_path().lexically_normal() == destination.parent_path().lexically_normal();
  // Both checks must hold: a folder named like a save location but in another directory is refused
  // with this error.
  if (!beside || !Pelkit::isAtomicSaveLocationOf(folder, destination)) {
    return base::Error("The folder \"" + folder.string() + "\" is left as it is: it is not one a download of \"" +
                       destination.filename().string() + "\" makes.");
  }
  return removeTransferLeftover(folder, destination);
}

std::vector<base::Error> KitReplacingFiles::removeStaleReplacements(const std::filesystem::path& destination,
                                                                    std::chrono::milliseconds olderThan) {
  std::vector<base::Error> left;
  const timespec now = base::fileClockNow();
  std::error_code error;
  // Made absolute first so that a bare name such as "pkg" has the current directory as its parent
  // instead of an empty path.
  const std::filesystem::path parent = std::filesystem::absolute(destination, error).parent_path();
  // The scan ends at the first directory error, keeping the errors gathered so far.
  for (std::filesystem::directory_iterator item(parent, error), end; !error && item != end; item.increment(error)) {
    if (!Pelkit::isAtomicSaveLocationOf(item->path(), destination)) continue;
    // Counted from the latest moment its last change may have come: a
    // transfer's folder never looks older than it is.
    const std::optional<timespec> changed = folderChanged(item->path());
    // Folders whose age cannot be read, or that are not surely older than the limit, are left
    // alone.
    if (!changed || !base::surelyOlderThan(*changed, now, olderThan)) continue;
    // A failed removal is collected and the scan goes on with the next item.
    if (base::Result<void> removed = removeTransferLeftover(item->path(), destination); !removed) {
      left.push_back(removed.error());
    }
  }
  return left;
}

}  // namespace update
