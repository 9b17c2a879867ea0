#include "WholeFile.h"

#include "Descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {
namespace {

// /proc/cpuinfo of a machine with some hundred processors.
constexpr std::size_t kSystemFileMaxBytes = 4u << 20;

std::string quoted(const std::filesystem::path& file) { return "\"" + file.string() + "\""; }

}  // namespace

Result<std::string> readWholeFile(const std::filesystem::path& file, std::size_t maxBytes) {
  // The system's error is taken before the words are put together.
  const auto failed = [&file](const char* what) {
    const int error = errno;
    return Error(what + quoted(file), Error::ofSystem(error));
  };
  // Not blocking: opening a pipe without a writer would wait for one.
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return failed("Could not open ");
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return failed("Could not read ");
  if (!S_ISREG(status.st_mode)) return Error(quoted(file) + " is not a file");
  // The size the system states is not trusted: files in /proc state none.
  std::string content;
  char chunk[65536];
  while (true) {
    const ssize_t count = ::read(fd.get(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return failed("Could not read ");
    if (count == 0) return content;
    if (content.size() + static_cast<std::size_t>(count) > maxBytes) {
      return Error(quoted(file) + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    content.append(chunk, static_cast<std::size_t>(count));
  }
}

std::string systemFileText(const std::filesystem::path& file) {
  return readWholeFile(file, kSystemFileMaxBytes).valueOr(std::string());
}

}  // namespace base
