#include "PrivateFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace update {
namespace {

base::Error failure(const std::filesystem::path& folder, const std::string& why) {
  return base::Error("The folder \"" + folder.string() + "\" " + why);
}

}  // namespace

base::Result<void> ensurePrivateFolder(const std::filesystem::path& folder, uid_t owner, FolderCreation creation) {
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0) {
    if (errno != ENOENT || creation == FolderCreation::ExistingOnly) {
      return failure(folder, std::string("cannot be used: ") + std::strerror(errno));
    }
    std::error_code error;
    std::filesystem::create_directories(folder.parent_path(), error);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      return failure(folder, std::string("cannot be made: ") + std::strerror(errno));
    }
    // Whatever is there now, made by us or not, is checked like any other.
    if (lstat(folder.c_str(), &status) != 0) return failure(folder, std::string("cannot be used: ") + std::strerror(errno));
  }
  if (S_ISLNK(status.st_mode)) return failure(folder, "is a symbolic link.");
  if (!S_ISDIR(status.st_mode)) return failure(folder, "is not a folder.");
  if (status.st_uid != owner) return failure(folder, "belongs to another user.");
  if ((status.st_mode & 077) != 0 && chmod(folder.c_str(), 0700) != 0) {
    return failure(folder, std::string("cannot be made private: ") + std::strerror(errno));
  }
  return {};
}

}  // namespace update
