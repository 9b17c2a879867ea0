#pragma once
// Two copies of the program launched at once over one damaged settings file
// would each repair it: one took the other's fresh repair for a write that
// was cut short, or found the file gone from under its own repair and left
// it alone for its whole run, and one damage was kept aside twice. The
// launch's look at the settings file, every write of the settings and every
// time GNUstep holds its own settings lock (GNUstepSettingsLock) run under a
// lock of the settings folder: a second copy finds the first one's repair
// done, and a copy that holds the lock lives (the system lets go of it when
// the process ends).

#include "base/Descriptor.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace macos {

// The lock's file in the settings folder: no name GNUstep reads as settings
// (".plist") nor one a launch takes for an unfinished write.
inline constexpr const char* kSettingsFolderLockName = ".settings-repair.lock";

// How long a copy waits for another to let go of the lock, at launch and at
// its last write. Another copy holds it for milliseconds (a write, or the
// look at and repair of an ordinary settings file); one that holds it longer
// reads a very large file, is stopped (Ctrl+Z in its terminal) or hangs, and
// waiting on would only leave this launch with nothing on screen: it goes on
// with the settings it can read, writing nothing, and writes them once the
// lock is free.
inline constexpr std::chrono::milliseconds kSettingsFolderLockWait = std::chrono::seconds(2);

// Waits up to the time given for a request to quit (a signal), and answers
// its number; none when none came.
using QuitRequestWait = std::function<std::optional<int>(std::chrono::milliseconds)>;

class SettingsFolderLock {
 public:
  enum class State {
    Held,         // this process holds the lock while the object (or another of this process) holds it
    Unavailable,  // no lock can be had here (a read-only folder): nothing to wait for
    Busy,         // another process held it for the whole wait
    Quit,         // a request to quit came during the wait (quitSignal())
  };

  // Takes the lock of `folder`, waiting at most `wait` for another process
  // to let go of it, and no longer than a request to quit that `quit` sees.
  // Every holder in one process shares one hold: the lock is this process's
  // until the last of them lets go.
  static SettingsFolderLock take(const std::filesystem::path& folder,
                                 std::chrono::milliseconds wait = kSettingsFolderLockWait,
                                 const QuitRequestWait& quit = {});

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  // Why it is not held, in a line for the log; none when there is no
  // settings folder yet.
  const std::string& why() const { return why_; }
  // The signal that asked to quit, when the wait ended for it.
  int quitSignal() const { return quitSignal_; }
  // Lets go of this hold now.
  void release() { hold_.reset(); }

  struct Hold;  // the locked file, shared by every holder in this process

 private:
  SettingsFolderLock(State state, std::shared_ptr<Hold> hold, std::string why, int quitSignal = 0)
      : state_(state), hold_(std::move(hold)), why_(std::move(why)), quitSignal_(quitSignal) {}

  State state_;
  std::shared_ptr<Hold> hold_;  // the last one closes the file, which lets go of the lock
  std::string why_;
  int quitSignal_;
};

}  // namespace macos
