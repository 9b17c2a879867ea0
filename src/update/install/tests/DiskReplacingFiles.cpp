/*
 * Implements ReplacingFiles on the real disk for tests. replacementFolder makes a hidden
 * ".<name>.saving-XXXXXX" folder beside the destination with mkdtemp. replace renames into place
 * and then removes that folder. removeReplacement checks the folder's name and place before
 * handing it to removeTransferLeftover. removeStaleReplacements only records its call in
 * staleSweeps, and failFolder and failReplace make the first two calls return fixed errors.
 */
#include "DiskReplacingFiles.h"

#include "update/install/TransferLeftover.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace update::test {

base::Result<std::filesystem::path> DiskReplacingFiles::replacementFolder(const std::filesystem::path& destination) {
  if (failFolder) return base::Error::explaining("Temp: The folder cannot be made.", base::Error::ofSystem(EACCES));
  // For "/d/app.deb" the pattern is "/d/.app.deb.saving-XXXXXX"; mkdtemp fills in the Xs inside
  // the string's own buffer.
  std::string pattern = (destination.parent_path() / ("." + destination.filename().string() + ".saving-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return base::Error::ofSystem(errno);
  return std::filesystem::path(pattern);
}

base::Result<void> DiskReplacingFiles::replace(const std::filesystem::path& destination,
                                               const std::filesystem::path& withItem) {
  if (failReplace) return base::Error::explaining("The volume is read only.", base::Error::ofSystem(EROFS));
  std::error_code error;
  std::filesystem::rename(withItem, destination, error);
  if (error) return base::Error::ofSystem(error.value());
  // withItem's parent is the replacement folder; it is removed only after a successful rename, so
  // on failure both stay where they were.
  remove(withItem.parent_path());
  return {};
}

std::vector<base::Error> DiskReplacingFiles::removeStaleReplacements(const std::filesystem::path& destination,
                                                                     std::chrono::milliseconds olderThan) {
  staleSweeps.push_back(destination.string() + " " + std::to_string(olderThan.count()));
  return {};
}

base::Result<void> DiskReplacingFiles::removeReplacement(const std::filesystem::path& folder,
                                                         const std::filesystem::path& destination) {
  const std::string prefix = "." + destination.filename().string() + ".saving-";
  const std::string name = folder.filename().string();
  // The 6 stands for the characters mkdtemp fills in; "/d/.app.deb.saving-a1B2c3" passes for
  // "/d/app.deb", while a folder elsewhere or with a longer suffix is left.
  if (folder.parent_path() != destination.parent_path() || name.size() != prefix.size() + 6 || !name.starts_with(prefix)) {
    return base::Error("The folder \"" + folder.string() + "\" is left as it is: not named for the destination.");
  }
  return removeTransferLeftover(folder, destination);
}

void DiskReplacingFiles::remove(const std::filesystem::path& item) {
  std::error_code ignored;
  std::filesystem::remove_all(item, ignored);
}

}  // namespace update::test
