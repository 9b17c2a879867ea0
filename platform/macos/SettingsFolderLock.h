#pragma once
// Two copies of the program launched at once over one damaged settings file
// would each repair it: one took the other's fresh repair for a write that
// was cut short, or found the file gone from under its own repair and left
// it alone for its whole run, and one damage was kept aside twice. The
// launch's look at the settings file runs under a lock of the settings
// folder, so that a second copy finds the first one's repair done.

#include "base/Descriptor.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

namespace macos {

// The lock's file in the settings folder: no name GNUstep reads as settings
// (".plist") nor one a launch takes for an unfinished write.
inline constexpr const char* kSettingsFolderLockName = ".settings-repair.lock";

// Longer than the repair of the largest settings file read on a busy
// machine takes (some 6 s); a copy that holds it longer has hung.
inline constexpr std::chrono::milliseconds kSettingsFolderLockWait = std::chrono::seconds(20);

class SettingsFolderLock {
 public:
  enum class State {
    Held,         // this process holds the lock until the object goes
    Unavailable,  // no lock can be had here (a read-only folder): nothing to wait for
    Busy,         // another process held it for the whole wait
  };

  // Takes the lock of `folder`, waiting at most `wait` for another process
  // to let go of it.
  static SettingsFolderLock take(const std::filesystem::path& folder,
                                 std::chrono::milliseconds wait = kSettingsFolderLockWait);

  State state() const { return state_; }
  // Why it is not held, in a line for the log; none when there is no
  // settings folder yet.
  const std::string& why() const { return why_; }
  // Lets go of the lock now.
  void release() { file_.reset(-1); }

 private:
  SettingsFolderLock(State state, base::Descriptor file, std::string why)
      : state_(state), file_(std::move(file)), why_(std::move(why)) {}

  State state_;
  base::Descriptor file_;  // closing it lets go of the lock
  std::string why_;
};

}  // namespace macos
