#include "DownloadRecord.h"

#include "base/DurableFile.h"
#include "base/WholeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <string_view>

namespace update {
namespace {

std::filesystem::path recordOf(const DownloadLock& lock) { return lock.folder() / kDownloadRecordName; }

std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// What a writer of the record that was killed before its rename left beside
// it: the file it wrote aside (base::writeBeside's six letters or digits, or
// ".new" of earlier versions).
bool isRecordLeftAside(std::string_view name) {
  const std::string_view record = kDownloadRecordName;
  if (!name.starts_with(record)) return false;
  const std::string_view rest = name.substr(record.size());
  return rest == ".new" || (rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](unsigned char c) {
                              return std::isalnum(c) != 0;
                            }));
}

void removeRecordsLeftAside(const DownloadLock& lock) {
  std::error_code error;
  for (std::filesystem::directory_iterator item(lock.folder(), error), end; !error && item != end;
       item.increment(error)) {
    std::error_code ignored;
    if (isRecordLeftAside(item->path().filename().string()) && item->is_regular_file(ignored) &&
        !item->is_symlink(ignored)) {
      std::filesystem::remove(item->path(), ignored);
    }
  }
}

bool isPlainFile(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

base::Result<void> rememberDownload(const DownloadLock& lock, const DownloadUnderWay& download) {
  const std::filesystem::path record = recordOf(lock);
  struct stat status {};
  if (::lstat(record.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return base::Error("The folder " + quoted(record) +
                       " stands where the download keeps its record. Remove it and try again.");
  }
  // Paths hold no NUL: each ends with one.
  std::string text = download.destination.string();
  text += '\0';
  text += download.partialFolder.string();
  text += '\0';
  if (base::Result<void> written = base::replaceFileDurably(record, text); !written) {
    return base::Error("The download cannot be noted in " + quoted(record), written.error());
  }
  return {};
}

base::Result<std::optional<DownloadUnderWay>> recordedDownload(const DownloadLock& lock) {
  const std::filesystem::path record = recordOf(lock);
  struct stat status {};
  if (::lstat(record.c_str(), &status) != 0) {
    const int error = errno;
    if (error == ENOENT) return std::optional<DownloadUnderWay>();
    return base::Error("The record of a download " + quoted(record) + " cannot be looked at",
                       base::Error::ofSystem(error));
  }
  // A link is not followed, and a pipe is not opened: reading it would wait for a writer.
  if (!S_ISREG(status.st_mode)) return base::Error(quoted(record) + " is not a record of a download: not a file.");
  const base::Result<std::string> read = base::readWholeFile(record, kMaximumDownloadRecordSize);
  if (!read) return base::Error("The record of a download cannot be read", read.error());
  const std::string& text = *read;
  const std::size_t first = text.find('\0');
  if (first == std::string::npos || text.back() != '\0' || text.find('\0', first + 1) != text.size() - 1) {
    return base::Error(quoted(record) + " is not a record of a download: not two paths.");
  }
  DownloadUnderWay download{text.substr(0, first), text.substr(first + 1, text.size() - first - 2)};
  if (!download.destination.is_absolute() || !download.partialFolder.is_absolute()) {
    return base::Error(quoted(record) + " is not a record of a download: a path is not a whole one.");
  }
  return std::optional<DownloadUnderWay>(std::move(download));
}

void forgetDownload(const DownloadLock& lock) {
  const std::filesystem::path record = recordOf(lock);
  if (isPlainFile(record)) ::unlink(record.c_str());
}

ClearedDownload clearUnfinishedDownload(const DownloadLock& lock, ReplacingFiles& files) {
  removeRecordsLeftAside(lock);
  const base::Result<std::optional<DownloadUnderWay>> recorded = recordedDownload(lock);
  // A file of the program's own that no longer reads as a record goes, so
  // that it is told once; anything else in its place stays.
  if (!recorded) {
    forgetDownload(lock);
    return {std::nullopt, recorded.error()};
  }
  if (!*recorded) return {};
  const DownloadUnderWay& left = **recorded;
  // A folder that holds more than the download left is someone's: it stays,
  // and the record goes, so that it is told once.
  base::Result<void> removed = files.removeReplacement(left.partialFolder, left.destination);
  forgetDownload(lock);
  if (!removed) return {std::nullopt, removed.error()};
  return {left, std::nullopt};
}

}  // namespace update
