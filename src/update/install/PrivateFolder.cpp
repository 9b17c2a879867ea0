/*
 * Makes sure a folder belongs to one user alone. The path is examined with lstat, and on request
 * it is created with mode 0700 after its parents. Links, non-folders and folders of another owner
 * are then refused, and any group or other permission bits are cleared with chmod. System failures
 * keep their errno through the failure helpers.
 */
#include "PrivateFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace update {
namespace {

base::Error failure(const std::filesystem::path& folder, const std::string& why) {
  return base::Error("The folder \"" + folder.string() + "\" " + why);
}

// A failure the system reported with `number`, which the error keeps.
base::Error failure(const std::filesystem::path& folder, const char* what, int number) {
  return base::Error("The folder \"" + folder.string() + "\" " + what, base::Error::ofSystem(number));
}

}  // namespace

base::Result<void> ensurePrivateFolder(const std::filesystem::path& folder, uid_t owner, FolderCreation creation) {
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0) {
    // Any lstat error other than "missing" is reported with its errno, and so is "missing" when
    // creation is not allowed.
    if (errno != ENOENT || creation == FolderCreation::ExistingOnly) return failure(folder, "cannot be used", errno);
    std::error_code error;
    // Errors from making the parents are ignored here; if they matter, mkdir's own failure reports
    // them.
    std::filesystem::create_directories(folder.parent_path(), error);
    // EEXIST is accepted because the folder may have appeared between the lstat and the mkdir; the
    // second lstat then checks it.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return failure(folder, "cannot be made", errno);
    // Whatever is there now, made by us or not, is checked like any other.
    if (lstat(folder.c_str(), &status) != 0) return failure(folder, "cannot be used", errno);
  }
  if (S_ISLNK(status.st_mode)) return failure(folder, "is a symbolic link.");
  if (!S_ISDIR(status.st_mode)) return failure(folder, "is not a folder.");
  if (status.st_uid != owner) return failure(folder, "belongs to another user.");
  // For example, mode 0755 has bits in 077 and is changed to 0700, while a folder already at 0700
  // is left alone.
  if ((status.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
    return failure(folder, "cannot be made private", errno);
  }
  return {};
}

}  // namespace update
