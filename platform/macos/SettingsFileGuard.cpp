#include "macos/SettingsFileGuard.h"

#include "base/FileTimes.h"
#include "base/WholeFile.h"
#include "macos/SettingsFileOnDisk.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/RunLoop.h"
#include "objc/ns/UserDefaults.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace macos {
namespace {

// The file as it was last found sound or written: its version, and a hash
// of its bytes for when the version proves nothing (it was looked at within
// a tick of the clock after its last change: a write of the same size, in
// place, would leave its times as they were).
struct SeenFile {
  base::FileVersion version;
  std::size_t bytes = 0;
};

std::optional<base::FileVersion> versionOf(const std::filesystem::path& file) {
  std::optional<base::FileVersion> version = base::fileVersionOf(file);
  if (!version || !S_ISREG(version->mode)) return std::nullopt;
  return version;
}

std::optional<std::size_t> bytesOf(const std::filesystem::path& file) {
  const base::Result<std::string> text = base::readWholeFile(file, kMaxSettingsFileBytes);
  if (!text) return std::nullopt;
  return std::hash<std::string_view>{}(*text);
}

// The regular file at `file` now; its bytes read after its version was
// taken, so that a change after them bears a later time or other bytes.
std::optional<SeenFile> seeFile(const std::filesystem::path& file) {
  const std::optional<base::FileVersion> version = versionOf(file);
  if (!version) return std::nullopt;
  const std::optional<std::size_t> bytes = bytesOf(file);
  if (!bytes) return std::nullopt;
  return SeenFile{*version, *bytes};
}

// Whether `file` is still the file `seen` was: by its version when that
// proves it, else by its bytes. A yes by the bytes brings `seen` up to date.
bool stillTheFileSeen(std::optional<SeenFile>& seen, const std::filesystem::path& file) {
  if (!seen) return false;
  const std::optional<base::FileVersion> now = versionOf(file);
  if (!now) return false;
  if (base::sameFileVersion(seen->version, *now)) return true;
  if (bytesOf(file) != seen->bytes) return false;
  seen->version = *now;
  return true;
}

// A file left alone for the run, and why; a repair held back for now.
struct LeftAlone {
  base::Error why;
};
struct HeldBack {};
using Event = std::variant<SettingsRepair, LeftAlone, HeldBack>;

struct Guard {
  std::filesystem::path folder;
  std::string domain;
  SettingsFileEvents events;
  std::optional<SeenFile> lastSound;  // the file as it was last found sound or written
  bool leftAlone = false;
  bool unwritten = false;     // the last write checked did not reach the disk
  // Why the last look could not repair a damaged file, for now only (a full
  // disk): the write it held back failed for that reason.
  std::optional<base::Error> repairHeldBack;
  bool heldBackUntold = false;  // no write of the program's said it yet
  bool looking = false;       // a look under way: the synchronizations it causes pass
  std::vector<Event> untold;  // told from the run loop, outside the synchronization
  objc::Ref teller;           // the object the run loop tells them through
};
Guard& state() {
  static Guard kept;
  return kept;
}

std::filesystem::path guardedFile() {
  const Guard& guard = state();
  return guard.folder / (guard.domain + ".plist");
}

using SynchronizeMethod = BOOL (*)(id, SEL);
SynchronizeMethod gnustepSynchronize = nullptr;

void tellLater(Event event) {
  Guard& guard = state();
  guard.untold.push_back(std::move(event));
  if (guard.untold.size() == 1) ns::performLater(guard.teller.get(), objc::sel("tellSettingsFileEvents:"), 0);
}

void tellMethod(id, SEL, id) {
  std::vector<Event> events;
  events.swap(state().untold);
  const SettingsFileEvents& listeners = state().events;
  for (const Event& event : events) {
    objc::runGuarded("settings file: telling what happened to it", [&] {
      if (const auto* repair = std::get_if<SettingsRepair>(&event)) {
        if (listeners.repaired) listeners.repaired(*repair);
      } else if (const auto* left = std::get_if<LeftAlone>(&event)) {
        if (listeners.leftAlone) listeners.leftAlone(left->why);
      } else if (state().heldBackUntold && state().repairHeldBack) {
        state().heldBackUntold = false;
        if (listeners.repairHeldBack) listeners.repairHeldBack(*state().repairHeldBack);
      }
    });
  }
}

// What GNUstep may do after the look: read and write the file, or leave it
// alone this time because it would read it as empty.
enum class Look { Synchronize, Skip };

// Before GNUstep reads the file, which it merges with the settings changed
// since its last write: it holds every setting the program holds, or at
// least is a sound settings file. A damaged one is kept aside and a missing
// one written anew, with every setting `defaults` hold for the domain.
Look lookAtFile(id defaults) {
  Guard& guard = state();
  const std::filesystem::path file = guardedFile();
  struct stat facts {};
  const bool present = ::stat(file.c_str(), &facts) == 0;
  const bool missing = !present && errno == ENOENT;
  // A folder or a pipe in its place is never read nor replaced, as at
  // launch: nothing is written there, and the write check says so.
  if (present && !S_ISREG(facts.st_mode)) return Look::Skip;
  if (present && stillTheFileSeen(guard.lastSound, file)) return Look::Synchronize;
  objc::AutoreleasePool pool;
  const ns::Dictionary held = ns::UserDefaults(defaults).persistentDomain(guard.domain);
  if (missing) {
    // Deleted behind the program's back: its settings go back whole, not
    // only those changed since the last write.
    if (!held || held.count() == 0) return Look::Synchronize;
    if (!replaceSettingsFile(file, settingsFileBytes(held))) return Look::Skip;
    guard.lastSound = seeFile(file);
    return Look::Synchronize;
  }
  // A file that cannot be read, or reached (a link that leads nowhere, a
  // folder this user may not enter), is left as it is from now on. One whose
  // repair the disk refused for now (full, read-only) stays whole in its
  // place, and is repaired at the next write, as a failed write is made again.
  RepairWhileRunning repair = keepDamagedSettingsFileAside(guard.folder, guard.domain, std::time(nullptr), held);
  SettingsRecovery& recovery = repair.recovery;
  if (!recovery && repair.refused == RepairRefused::ForNow) {
    guard.repairHeldBack = std::move(recovery).error();
    guard.heldBackUntold = true;
    tellLater(HeldBack{});
    return Look::Skip;
  }
  if (!recovery) {
    guard.leftAlone = true;
    tellLater(LeftAlone{std::move(recovery).error()});
    return Look::Skip;
  }
  if (*recovery) {
    tellLater(**recovery);
  } else {
    // Sound, and changed since GNUstep last read or wrote it (by another
    // program, or in the second of GNUstep's last look, which it would take
    // for no change): it reads the file afresh.
    ns::UserDefaults(defaults).readAllAtNextSynchronize();
  }
  guard.lastSound = seeFile(file);
  return Look::Synchronize;
}

// GNUstep forgets a domain whose write failed until its next change: it is
// written whole at the next synchronization instead.
void retryFailedWrite(id defaults) {
  objc::AutoreleasePool pool;
  const ns::UserDefaults settings(defaults);
  const Guard& guard = state();
  settings.setPersistentDomain(settings.persistentDomain(guard.domain).get(), guard.domain);
}

BOOL guardedSynchronize(id self, SEL selector) {
  Guard& guard = state();
  if (guard.leftAlone) return NO;
  if (guard.domain.empty() || guard.looking) return gnustepSynchronize(self, selector);
  guard.looking = true;
  guard.repairHeldBack.reset();
  guard.heldBackUntold = false;
  const Look look =
      objc::runGuardedOr("settings file: looking at it before a write", Look::Synchronize, [&] { return lookAtFile(self); });
  if (look == Look::Synchronize && guard.unwritten) {
    objc::runGuarded("settings file: writing it again", [&] { retryFailedWrite(self); });
  }
  guard.looking = false;
  if (guard.leftAlone || look == Look::Skip) return NO;
  const BOOL synchronized = gnustepSynchronize(self, selector);
  // Written from GNUstep's dictionary, or read by it just after it was found sound.
  guard.lastSound = seeFile(guardedFile());
  return synchronized;
}

void install() {
  if (gnustepSynchronize != nullptr) return;
  state().teller = objc::Ref::adopt(objc::allocInit(objc::ClassBuilder("SKSettingsFileGuard", "NSObject")
                                                        .method("tellSettingsFileEvents:", &tellMethod)
                                                        .build()));
  gnustepSynchronize = objc::functionCast<SynchronizeMethod>(
      objc::replaceMethodKeepingTypes(objc::classNamed("NSUserDefaults"), "synchronize", &guardedSynchronize));
}

}  // namespace

void guardSettingsFile(const std::filesystem::path& folder, const std::string& domain, SettingsFileEvents events) {
  install();
  Guard& guard = state();
  guard.folder = folder;
  guard.domain = domain;
  guard.events = std::move(events);
  guard.lastSound.reset();
}

void leaveSettingsFileAlone() {
  install();
  state().leftAlone = true;
}

bool settingsFileLeftAlone() { return state().leftAlone; }

base::Result<void> guardedSettingsOnDisk() {
  Guard& guard = state();
  if (guard.domain.empty()) {
    return settingsFolderWritable(ns::userDefaultsFolder());
  }
  objc::AutoreleasePool pool;
  base::Result<void> written = settingsFileHolds(guardedFile(), ns::UserDefaults::standard().persistentDomain(guard.domain));
  guard.unwritten = !written;
  // The write was held back with the damaged file, for the reason its repair met.
  if (!written && guard.repairHeldBack) {
    guard.heldBackUntold = false;
    return *guard.repairHeldBack;
  }
  return written;
}

}  // namespace macos
