#include "macos/SettingsFolderLock.h"

#include "base/Result.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace macos {

struct SettingsFolderLock::Hold {
  std::filesystem::path path;
  base::Descriptor file;  // locked; closing it lets go
};

namespace {

// The holds of this process: a second descriptor of the same file would
// wait for the first (a lock belongs to an open file, not to a process).
struct Holds {
  std::mutex mutex;
  std::vector<std::weak_ptr<SettingsFolderLock::Hold>> all;
};
Holds& holds() {
  static Holds kept;
  return kept;
}

// This process's hold of the lock file `path`; none when it holds none.
std::shared_ptr<SettingsFolderLock::Hold> heldHere(Holds& here, const std::filesystem::path& path) {
  std::erase_if(here.all, [](const auto& hold) { return hold.expired(); });
  for (const auto& weak : here.all) {
    if (std::shared_ptr<SettingsFolderLock::Hold> hold = weak.lock(); hold && hold->path == path) return hold;
  }
  return nullptr;
}

}  // namespace

SettingsFolderLock SettingsFolderLock::take(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                            const QuitRequestWait& quit) {
  const std::filesystem::path path = folder / kSettingsFolderLockName;
  Holds& here = holds();
  {
    const std::lock_guard guard(here.mutex);
    if (std::shared_ptr<Hold> shared = heldHere(here, path)) return {State::Held, std::move(shared), {}};
  }
  // Never a link nor a pipe: O_NONBLOCK opens a pipe without waiting for a writer.
  base::Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  if (file.get() < 0 && (errno == EROFS || errno == EACCES)) {
    file.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  }
  if (file.get() < 0) {
    const int error = errno;
    // No settings folder yet: no settings file to look at either.
    if (error == ENOENT) return {State::Unavailable, nullptr, {}};
    return {State::Unavailable, nullptr,
            base::Error("The settings folder's lock \"" + path.string() + "\" cannot be opened", base::Error::ofSystem(error))
                .text()};
  }
  struct stat facts {};
  if (::fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
    return {State::Unavailable, nullptr, "The settings folder's lock \"" + path.string() + "\" is not a plain file"};
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    {
      // Another holder of this process may have taken it meanwhile.
      const std::lock_guard guard(here.mutex);
      if (std::shared_ptr<Hold> shared = heldHere(here, path)) return {State::Held, std::move(shared), {}};
      if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
        auto hold = std::make_shared<Hold>(Hold{path, std::move(file)});
        here.all.push_back(hold);
        return {State::Held, std::move(hold), {}};
      }
    }
    const int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) {
      return {State::Unavailable, nullptr,
              base::Error("The settings folder's lock \"" + path.string() + "\" cannot be taken",
                          base::Error::ofSystem(error))
                  .text()};
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    const auto pause = std::min<std::chrono::milliseconds>(
        std::chrono::milliseconds(20), std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    if (!quit) {
      std::this_thread::sleep_for(pause);
    } else if (const std::optional<int> signal = quit(pause)) {
      return {State::Quit, nullptr,
              "A request to quit came while waiting for another copy of the program to let go of the settings folder's "
              "lock \"" + path.string() + "\"",
              *signal};
    }
  }
  const auto milliseconds = wait.count();
  const std::string waited = milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s"
                                                      : std::to_string(milliseconds) + " ms";
  return {State::Busy, nullptr,
          "Another copy of the program has held the settings folder's lock \"" + path.string() + "\" for " + waited};
}

}  // namespace macos
