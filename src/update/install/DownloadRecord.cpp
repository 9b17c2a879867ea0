#include "DownloadRecord.h"

#include "base/Descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace update {
namespace {

std::filesystem::path recordOf(const DownloadLock& lock) { return lock.folder() / kDownloadRecordName; }

base::Error systemFailure(const std::string& what, int errorNumber) {
  return base::Error(what, base::Error::ofSystem(errorNumber));
}

// Writes all of `text`; false with errno set when the system takes less.
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

base::Result<void> rememberDownload(const DownloadLock& lock, const DownloadUnderWay& download) {
  const std::filesystem::path record = recordOf(lock);
  const std::filesystem::path aside = record.string() + ".new";
  // Paths hold no NUL: each ends with one.
  std::string text = download.destination.string();
  text += '\0';
  text += download.partialFolder.string();
  text += '\0';
  {
    const base::Descriptor file(::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) return systemFailure("The download cannot be noted in " + aside.string(), errno);
    if (!writeAll(file.get(), text) || ::fsync(file.get()) != 0) {
      const int error = errno;
      ::unlink(aside.c_str());
      return systemFailure("The download cannot be noted in " + aside.string(), error);
    }
  }
  if (::rename(aside.c_str(), record.c_str()) != 0) {
    const int error = errno;
    ::unlink(aside.c_str());
    return systemFailure("The download cannot be noted in " + record.string(), error);
  }
  const base::Descriptor folder(::open(lock.folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0 || ::fsync(folder.get()) != 0) {
    return systemFailure("The download cannot be noted in " + record.string(), errno);
  }
  return {};
}

std::optional<DownloadUnderWay> recordedDownload(const DownloadLock& lock) {
  const base::Descriptor file(::open(recordOf(lock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if (status.st_size <= 0 || static_cast<std::size_t>(status.st_size) > kMaximumDownloadRecordSize) return std::nullopt;
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t count = ::read(file.get(), text.data() + got, text.size() - got);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return std::nullopt;
    got += static_cast<std::size_t>(count);
  }
  const std::size_t first = text.find('\0');
  if (first == std::string::npos || text.back() != '\0' || text.find('\0', first + 1) != text.size() - 1) {
    return std::nullopt;
  }
  DownloadUnderWay download{text.substr(0, first), text.substr(first + 1, text.size() - first - 2)};
  if (!download.destination.is_absolute() || !download.partialFolder.is_absolute()) return std::nullopt;
  return download;
}

void forgetDownload(const DownloadLock& lock) { ::unlink(recordOf(lock).c_str()); }

std::optional<DownloadUnderWay> clearUnfinishedDownload(const DownloadLock& lock, ReplacingFiles& files) {
  const std::optional<DownloadUnderWay> left = recordedDownload(lock);
  if (left) files.removeReplacement(left->partialFolder, left->destination);
  forgetDownload(lock);
  return left;
}

}  // namespace update
