/*
 * Moves a file or folder into a Trash laid out as the freedesktop Trash specification does, with
 * "files" and "info" subfolders. The Trash is chosen by comparing device numbers: the home Trash
 * for items on its volume, otherwise the volume's own ".Trash-<uid>". A free name is reserved by
 * creating its .trashinfo file exclusively, and then the item is renamed into it. Each failure
 * comes back as an error that names the item.
 */
#include "Trash.h"

#include "AppFolders.h"
#include "DateFormatting.h"
#include "FileNames.h"
#include "base/Descriptor.h"
#include "base/DurableFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Pelkit {
namespace {

std::string quoted(const std::string& text) { return "\u201c" + text + "\u201d"; }

base::Error trashFailure(const fs::path& item, base::Error reason) {
  return base::Error(quoted(item.filename().string()) + " couldn\u2019t be moved to the Trash", std::move(reason));
}

base::Error noTrashFolder(int errorNumber) {
  return base::Error("the Trash folder cannot be made", base::Error::ofSystem(errorNumber));
}

// True when the folder already exists, or was made here with owner-only access, or another process
// made it first (EEXIST). A folder that already exists is accepted whatever its permissions.
bool makePrivateFolder(const fs::path& folder) {
  std::error_code ignored;
  if (fs::is_directory(folder, ignored)) return true;
  if (mkdir(folder.c_str(), 0700) == 0) return true;
  return errno == EEXIST && fs::is_directory(folder, ignored);
}

dev_t deviceOf(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_dev : static_cast<dev_t>(-1);
}

// The top folder of the volume that holds `path`.
fs::path volumeTop(const fs::path& path) {
  const dev_t device = deviceOf(path);
  fs::path top = path;
  // Climbs while the parent is on the same device, so it stops below a mount point. With
  // /media/usb mounted, /media/usb/docs gives /media/usb. At "/" its parent is itself, which ends
  // the loop.
  while (top.has_parent_path() && top.parent_path() != top && deviceOf(top.parent_path()) == device) {
    top = top.parent_path();
  }
  return top;
}

std::string deletionDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The Trash for an item: the home Trash when the item is on the home volume,
// else the volume's own ".Trash-<uid>" folder.
base::Result<fs::path> trashFor(const fs::path& item) {
  const fs::path home = homeTrashFolder();
  const fs::path homeBase = home.parent_path();
  std::error_code ignored;
  // Created first so that its device can be read on first use.
  fs::create_directories(homeBase, ignored);
  // The folder holding the item decides, because rename cannot move across devices.
  if (deviceOf(homeBase) == deviceOf(item.parent_path())) {
    if (makePrivateFolder(home)) return home;
    return noTrashFolder(errno);
  }
  const fs::path volumeTrash = volumeTop(item.parent_path()) / (".Trash-" + std::to_string(getuid()));
  if (makePrivateFolder(volumeTrash)) return volumeTrash;
  return base::Error("its volume has no Trash that this user may use.");
}

}  // namespace

fs::path homeTrashFolder() { return userApplicationSupportFolder() / "Trash"; }

base::Result<fs::path> moveToTrash(const fs::path& itemPath) {
  // The absolute path is written into the entry, and its parent is used for the device test.
  const fs::path item = fs::absolute(itemPath).lexically_normal();
  struct stat info {};
  // lstat lets a dangling symlink be trashed, while a missing item fails here before any folder is
  // made.
  if (lstat(item.c_str(), &info) != 0) return trashFailure(item, base::Error::ofSystem(errno));
  const base::Result<fs::path> trash = trashFor(item);
  if (!trash) return trashFailure(item, trash.error());
  const fs::path files = *trash / "files";
  const fs::path infos = *trash / "info";
  if (!makePrivateFolder(files) || !makePrivateFolder(infos)) return trashFailure(item, noTrashFolder(errno));
  const std::string name = item.filename().string();
  const std::string entry = trashInfoText(item.string(), deletionDateNow());
  for (int attempt = 1; attempt < 10000; ++attempt) {
    const std::string candidate = trashCandidateName(name, attempt);
    const fs::path infoFile = infos / (candidate + ".trashinfo");
    // The information file is made first and exclusively: it reserves the name.
    base::Descriptor fd(open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
      if (errno == EEXIST) continue;
      return trashFailure(item, base::Error::ofSystem(errno));
    }
    int failure = base::writeAllTo(fd.get(), entry);
    // A close error counts only when the write worked, and EINTR is not taken as a failure.
    if (close(fd.release()) != 0 && failure == 0 && errno != EINTR) failure = errno;
    const fs::path target = files / candidate;
    struct stat existing {};
    // A file in "files" with no entry would be replaced by rename, so its name is skipped instead.
    const bool taken = failure == 0 && lstat(target.c_str(), &existing) == 0;
    if (failure == 0 && !taken) {
      if (std::rename(item.c_str(), target.c_str()) == 0) return target;
      failure = errno;
    }
    // The reservation is dropped on every failure, so no entry is left describing nothing.
    unlink(infoFile.c_str());
    if (taken) continue;  // a leftover without an entry
    return trashFailure(item, base::Error::ofSystem(failure));
  }
  return trashFailure(item, base::Error("the Trash holds too many items of that name."));
}

}  // namespace Pelkit
