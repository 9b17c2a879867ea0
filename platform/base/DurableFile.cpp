#include "DurableFile.h"

#include "Descriptor.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

std::string inQuotes(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

Error failed(const std::string& what, int errorNumber) { return Error(what, Error::ofSystem(errorNumber)); }

// fsync, gone on with after a signal: 0, or the system's error number.
int flushed(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

int writeAllTo(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write that takes nothing on a plain file is a full disk in all but name.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

Result<std::filesystem::path> writeBeside(const std::filesystem::path& file, std::string_view bytes) {
  std::string aside = file.string() + "XXXXXX";
  // A new name of its own (O_EXCL), so that nothing already there, a pipe or
  // a link, is opened; this user's alone, whatever the umask.
  const Descriptor fd(::mkostemp(aside.data(), O_CLOEXEC));
  if (fd.get() < 0) return failed("Could not make a file beside " + inQuotes(file), errno);
  ::fchmod(fd.get(), S_IRUSR | S_IWUSR);
  int error = writeAllTo(fd.get(), bytes);
  if (error == 0) error = flushed(fd.get());
  if (error != 0) {
    ::unlink(aside.c_str());
    return failed("Could not write " + inQuotes(aside), error);
  }
  return std::filesystem::path(aside);
}

Result<void> flushFolderOf(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  int error = fd.get() < 0 ? errno : flushed(fd.get());
  // A file system that keeps no folder to flush says so (EINVAL): what was
  // renamed there lasts as well as it can.
  if (error == EINVAL) error = 0;
  if (error != 0) return failed("Could not flush the folder " + inQuotes(folder), error);
  return {};
}

Result<void> replaceFileDurably(const std::filesystem::path& file, std::string_view bytes) {
  const Result<std::filesystem::path> aside = writeBeside(file, bytes);
  if (!aside) return aside.error();
  if (::rename(aside->c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(aside->c_str());
    return failed("Could not put " + inQuotes(*aside) + " in the place of " + inQuotes(file), error);
  }
  return flushFolderOf(file);
}

}  // namespace base
