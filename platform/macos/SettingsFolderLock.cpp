#include "macos/SettingsFolderLock.h"

#include "base/Result.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

namespace macos {

SettingsFolderLock SettingsFolderLock::take(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
  const std::filesystem::path path = folder / kSettingsFolderLockName;
  // Never a link nor a pipe: O_NONBLOCK opens a pipe without waiting for a writer.
  base::Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (file.get() < 0 && (errno == EROFS || errno == EACCES)) {
    file.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  }
  if (file.get() < 0) {
    const int error = errno;
    // No settings folder yet: no settings file to look at either.
    if (error == ENOENT) return {State::Unavailable, base::Descriptor(), {}};
    return {State::Unavailable, base::Descriptor(),
            base::Error("The settings folder's lock \"" + path.string() + "\" cannot be opened", base::Error::ofSystem(error))
                .text()};
  }
  struct stat facts {};
  if (::fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
    return {State::Unavailable, base::Descriptor(),
            "The settings folder's lock \"" + path.string() + "\" is not a plain file"};
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) return {State::Held, std::move(file), {}};
    const int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) {
      return {State::Unavailable, base::Descriptor(),
              base::Error("The settings folder's lock \"" + path.string() + "\" cannot be taken",
                          base::Error::ofSystem(error))
                  .text()};
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
  return {State::Busy, base::Descriptor(),
          "Another copy of the program has held the settings folder's lock \"" + path.string() + "\" for " +
              std::to_string(seconds) + " s; the settings file is not looked at for damage at this launch"};
}

}  // namespace macos
