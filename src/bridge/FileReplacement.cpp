#include "bridge/FileReplacement.h"

#include "base/Descriptor.h"
#include "base/DurableFile.h"
#include "bridge/Diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bridge {
namespace {

std::string quoted(const std::string& text) { return "\u201c" + text + "\u201d"; }

// Writes what the system holds of `item` (a file's content, a folder's
// entries) to its disk. Answers 0 or the error number. A symbolic link is
// not followed: its target is not part of the save.
int flushToDisk(const fs::path& item) {
  const int fd = open(item.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ELOOP ? 0 : errno;
  int result = 0;
  while (fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems keep no folder to flush; nothing is lost there.
    if (errno != EINVAL && errno != EROFS) result = errno;
    break;
  }
  close(fd);
  return result;
}

// The folders made for a destination: hidden, named after it, then six
// characters that make them unique.
std::string saveFolderPrefix(const fs::path& destination) { return "." + destination.filename().string() + ".saving-"; }
constexpr std::size_t kUniqueCharacters = 6;

// The user's words for a save that the system refused with `errorNumber`,
// over the system's error.
base::Error saveFailure(int errorNumber, const fs::path& destination) {
  return base::Error::explaining(fileErrorDescription(errorNumber, destination), base::Error::ofSystem(errorNumber));
}

fs::path desktopFolder() {
  const char* home = std::getenv("HOME");
  const fs::path homePath = home != nullptr ? fs::path(home) : fs::current_path();
  std::error_code ignored;
  if (fs::is_directory(homePath / "Desktop", ignored)) return homePath / "Desktop";
  return homePath;
}

}  // namespace

int writeNewFile(const fs::path& file, std::string_view bytes) {
  base::Descriptor out(open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  int failed = out.get() < 0 ? errno : base::writeAllTo(out.get(), bytes);
  // A disk that takes the bytes late may say so only at the close.
  if (failed == 0 && close(out.release()) != 0 && errno != EINTR) failed = errno;
  return failed;
}

bool isAtomicSaveLocationOf(const fs::path& item, const fs::path& destination) {
  const std::string name = item.filename().string();
  const std::string prefix = saveFolderPrefix(destination);
  return name.size() == prefix.size() + kUniqueCharacters && name.starts_with(prefix);
}

std::optional<fs::path> makeUniqueFolder(const fs::path& parent, const std::string& prefix) {
  std::string pattern = (parent / (prefix + std::string(kUniqueCharacters, 'X'))).string();
  if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return fs::path(pattern);
}

std::string fileErrorDescription(int errorNumber, const fs::path& path) {
  const std::string name = path.filename().string();
  const std::string folder = path.parent_path().filename().string();
  switch (errorNumber) {
    case ENOENT:
      return "The folder " + quoted(path.parent_path().string()) + " doesn\u2019t exist.";
    case EACCES:
    case EPERM:
      return "You don\u2019t have permission to save the file " + quoted(name) + " in the folder " + quoted(folder) + ".";
    case EROFS:
      return "The file " + quoted(name) + " couldn\u2019t be saved because the volume is read only.";
    case ENOSPC:
    case EDQUOT:
      return "The file " + quoted(name) + " couldn\u2019t be saved because there isn\u2019t enough space.";
    default:
      return "The file " + quoted(name) + " couldn\u2019t be saved: " + std::strerror(errorNumber) + ".";
  }
}

base::Result<fs::path> atomicSaveLocation(const std::optional<fs::path>& destination) {
  const fs::path reference = destination ? *destination : desktopFolder() / "Untitled";
  if (reference.empty()) return base::Error("Destination: " + fileErrorDescription(ENOENT, reference));
  // A rename is one step only within one volume: the folder goes beside the
  // destination, hidden from the user's view.
  const fs::path parent = fs::absolute(reference).parent_path();
  auto folder = makeUniqueFolder(parent, saveFolderPrefix(reference));
  if (!folder) {
    const int failed = errno;
    return base::Error::explaining("Temp: " + fileErrorDescription(failed, reference), base::Error::ofSystem(failed));
  }
  return *folder;
}

base::Result<void> atomicSaveReplace(const fs::path& destination, const fs::path& withItem, TempFolder afterwards) {
  const fs::path tempFolder = withItem.parent_path();
  struct stat item {};
  const std::string unresolved = "Can't resolve withItem \"" + withItem.string() + "\".";
  if (withItem.empty()) return base::Error(unresolved);
  if (lstat(withItem.c_str(), &item) != 0) return base::Error::explaining(unresolved, base::Error::ofSystem(errno));
  if (destination.empty()) return base::Error("Can't resolve destination \"" + destination.string() + "\".");
  struct stat old {};
  const bool replacing = lstat(destination.c_str(), &old) == 0;
  if (replacing && !S_ISLNK(old.st_mode)) chmod(withItem.c_str(), old.st_mode & 07777);
  // The new content reaches the disk before it takes the old one's place, so
  // that a power loss leaves the old file or the new one whole.
  if (const int failed = flushToDisk(withItem); failed != 0) return saveFailure(failed, destination);

  int result = 0;
  if (replacing && S_ISDIR(old.st_mode) && S_ISDIR(item.st_mode)) {
    // Folders cannot be renamed over each other: swap them, then remove the old one.
    result = renameat2(AT_FDCWD, withItem.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE);
    if (result == 0) {
      std::error_code ignored;
      fs::remove_all(withItem, ignored);
    }
  } else {
    result = std::rename(withItem.c_str(), destination.c_str());
  }
  if (result != 0) return saveFailure(errno, destination);
  // The rename itself is an entry of the destination's folder: flushed too,
  // or the old file may come back after a power loss. The swap is done
  // either way, so a failure here is only logged.
  if (const base::Result<void> flushed = base::flushFolderOf(fs::absolute(destination)); !flushed) {
    logDiagnostic("Pelkit.atomicSaveReplace " + flushed.error().text());
  }
  if (afterwards == TempFolder::Delete) {
    std::error_code ignored;
    fs::remove_all(tempFolder, ignored);
  }
  return {};
}

}  // namespace bridge
