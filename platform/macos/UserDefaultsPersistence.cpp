#include "macos/UserDefaultsPersistence.h"

#include "base/FileTimes.h"
#include "base/Result.h"
#include "macos/DamagedSettings.h"
#include "macos/SettingsFileGuard.h"
#include "macos/SettingsFileOnDisk.h"
#include "macos/SettingsFolderLock.h"

#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/NotificationCenter.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/RunLoop.h"
#include "objc/ns/UserDefaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <string_view>
#include <thread>
#include <utility>

namespace macos {
namespace {

constexpr const char* kChanged = "NSUserDefaultsDidChangeNotification";

bool writing = false;    // a write reads the file back, which may announce a change of its own
bool scheduled = false;  // one write per pass, whatever the number of changes
bool toldWaiting = false;  // the log says the writes wait for another copy's lock

// How soon a write that waits for another copy's lock is made again: soon
// after that copy lets go.
constexpr double kWaitingWriteRetrySeconds = 0.5;

struct WriteListeners {
  std::function<void(const std::string&)> failed;
  std::function<void()> succeeded;
  std::function<void(const std::string&)> noted;
};
WriteListeners& listeners() {
  static WriteListeners kept;
  return kept;
}

void note(const std::string& line) {
  if (listeners().noted) {
    listeners().noted(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

std::string lockText() {
  return "the settings folder's lock \"" + (std::filesystem::path(ns::userDefaultsFolder()) / kSettingsFolderLockName).string() +
         "\"";
}

enum class Write { Done, Failed, Waits };

Write writeNow() {
  // Left as it is on purpose: the user was told why, once.
  if (settingsFileLeftAlone()) return Write::Failed;
  objc::AutoreleasePool pool;
  writing = true;
  ns::UserDefaults::standard().synchronize();
  writing = false;
  // The write found the file unusable, and left it alone.
  if (settingsFileLeftAlone()) return Write::Failed;
  // Another copy holds the lock: nothing was read nor written, and the
  // write is made once it lets go. Said once it has waited longer than a
  // write takes.
  if (const auto since = settingsWriteWaitingSince()) {
    if (!toldWaiting && std::chrono::steady_clock::now() - *since >= kSettingsFolderLockWait) {
      toldWaiting = true;
      note("Another copy of the program has held " + lockText() +
           " longer than a write takes; the settings are written once it lets go");
    }
    return Write::Waits;
  }
  if (std::exchange(toldWaiting, false)) note("The settings are written again: " + lockText() + " is free");
  // GNUstep answers YES for a write that the system refused, and says so only
  // in the system log: what reached the disk tells.
  const base::Result<void> written = guardedSettingsOnDisk();
  if (written) {
    if (listeners().succeeded) listeners().succeeded();
    return Write::Done;
  }
  // The reason as a sentence: the system's own words end in no full stop.
  std::string reason = written.error().text();
  if (!reason.ends_with('.')) reason += '.';
  // The listener logs what it shows: one line for one failure.
  if (listeners().failed) {
    listeners().failed(reason);
  } else {
    std::fprintf(stderr, "The settings could not be written to disk. %s\n", reason.c_str());
  }
  return Write::Failed;
}

void writeMethod(id self, SEL, id) {
  scheduled = false;
  if (writeNow() != Write::Waits) return;
  scheduled = true;
  objc::AutoreleasePool pool;
  ns::performLater(self, objc::sel("writeChangedDefaults:"), kWaitingWriteRetrySeconds);
}

void changedMethod(id self, SEL, id) {
  if (writing || scheduled) return;
  scheduled = true;
  objc::AutoreleasePool pool;
  ns::performLater(self, objc::sel("writeChangedDefaults:"), 0);
}

}  // namespace

void writeUserDefaultsPromptly() {
  static ns::CenterObserver watcher;
  if (watcher) return;
  Class cls = objc::ClassBuilder("SKUserDefaultsWriter", "NSObject")
                  .method("defaultsChanged:", &changedMethod)
                  .method("writeChangedDefaults:", &writeMethod)
                  .build();
  watcher = ns::CenterObserver(objc::Ref::adopt(objc::allocInit(cls)));
  watcher.observe(objc::sel("defaultsChanged:"), kChanged);
}

bool writeUserDefaultsNow() {
  for (;;) {
    const Write write = writeNow();
    if (write != Write::Waits) return write == Write::Done;
    // Waited for, in all, as long as a launch waits for it: a copy that
    // holds it longer is stopped or hangs.
    const std::optional<std::chrono::steady_clock::time_point> since = settingsWriteWaitingSince();
    if (!since || std::chrono::steady_clock::now() - *since >= kSettingsFolderLockWait) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Changes of this copy's own are lost: the user is told as of a failed write.
  if (settingsChangedAndUnwritten() && listeners().failed) {
    listeners().failed("Another copy of the program holds " + lockText() +
                       " for longer than a write takes (it may be stopped): the changes made in this copy are not "
                       "written as it ends.");
  } else {
    note("The settings are not written as the program ends: another copy of the program holds " + lockText());
  }
  return false;
}

void onUserDefaultsWrites(std::function<void(const std::string& reason)> failed, std::function<void()> succeeded,
                          std::function<void(const std::string& line)> noted) {
  listeners() = {std::move(failed), std::move(succeeded), std::move(noted)};
}

std::optional<std::string> clearStaleDefaultsLock(const std::filesystem::path& defaultsFolder,
                                                  std::chrono::milliseconds held) {
  const std::filesystem::path lock = defaultsFolder / ".lck" / ".GNUstepDefaults.lck";
  const auto lockVersion = [&lock]() -> std::optional<base::FileVersion> {
    std::optional<base::FileVersion> version = base::fileVersionOf(lock);
    if (!version || !S_ISDIR(version->mode)) return std::nullopt;
    return version;
  };
  const std::optional<base::FileVersion> first = lockVersion();
  if (!first) return std::nullopt;
  // A live write takes milliseconds: a lock surely older than `held`, or
  // one seen standing unchanged for as long, was left by a write that ended
  // with its program. One that goes, or is taken anew, meanwhile was live.
  const auto deadline = std::chrono::steady_clock::now() + held;
  while (!base::surelyOlderThan(first->modified, base::fileClockNow(), held) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::optional<base::FileVersion> now = lockVersion();
    if (!now || now->device != first->device || now->inode != first->inode) return std::nullopt;
  }
  if (::rmdir(lock.c_str()) != 0) {
    const int error = errno;
    return base::Error("The settings lock \"" + lock.string() +
                           "\" was left by a program that ended while writing, and cannot be removed",
                       base::Error::ofSystem(error))
        .text();
  }
  return "Removed the settings lock \"" + lock.string() + "\", left by a program that ended while writing the settings";
}

namespace {

// The six characters mkstemp puts at the end of a temporary file's name.
bool endsInTemporarySuffix(std::string_view name, std::size_t prefixLength) {
  if (name.size() != prefixLength + 6) return false;
  return std::all_of(name.end() - 6, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool isSettingsWrite(std::string_view name) {
  const std::size_t plist = name.rfind(".plist");
  if (plist != std::string_view::npos && plist > 0 && endsInTemporarySuffix(name, plist + 6)) return true;
  const std::string_view trial = kSettingsWriteTrialPrefix;
  return name.substr(0, trial.size()) == trial && endsInTemporarySuffix(name, trial.size());
}

}  // namespace

std::optional<std::string> clearStaleSettingsWrites(const std::filesystem::path& defaultsFolder,
                                                    std::chrono::seconds unchanged) {
  std::error_code error;
  std::filesystem::directory_iterator entries(defaultsFolder, error);
  if (error) return std::nullopt;
  const timespec now = base::fileClockNow();
  std::size_t removed = 0;
  for (const auto& entry : entries) {
    const std::filesystem::path& path = entry.path();
    if (!isSettingsWrite(path.filename().string())) continue;
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != ::geteuid()) continue;
    // One stamped ahead of the clock (set ahead once) tells no age: a live
    // write is stamped now.
    if (!base::surelyOlderThan(facts.st_mtim, now, unchanged) && !base::stampedAhead(facts.st_mtim, now)) continue;
    // The only whole copy of a domain's settings, while no sound settings
    // file stands in its place: finishCutShortSettingsWrite uses it.
    const std::string name = path.filename().string();
    const std::filesystem::path settingsFile = defaultsFolder / name.substr(0, name.size() - 6);
    if (settingsFile.extension() == ".plist" && unfinishedWriteStillNeeded(path, settingsFile)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  if (removed == 0) return std::nullopt;
  return "Removed " + std::to_string(removed) + " unfinished settings " + (removed == 1 ? "write" : "writes") + " left in \"" +
         defaultsFolder.string() + "\" by a program that ended while writing";
}

}  // namespace macos
