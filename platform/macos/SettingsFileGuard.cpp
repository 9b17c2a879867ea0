#include "macos/SettingsFileGuard.h"

#include "base/SeenFile.h"
#include "base/WholeFile.h"
#include "macos/SettingsFileOnDisk.h"
#include "macos/SettingsFolderLock.h"
#include "macos/SettingsSalvage.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/RunLoop.h"
#include "objc/ns/UserDefaults.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace macos {
namespace {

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
  std::optional<base::SeenFile> lastSound;  // the file as it was last found sound or written
  bool leftAlone = false;
  bool unwritten = false;     // the last write checked did not reach the disk
  // Why the last look could not repair a damaged file, for now only (a full
  // disk): the write it held back failed for that reason.
  std::optional<base::Error> repairHeldBack;
  bool heldBackUntold = false;  // no write of the program's said it yet
  bool looking = false;       // a look under way: the synchronizations it causes pass
  // Since when another copy holds the settings folder's lock: the last
  // synchronization read and wrote nothing.
  std::optional<std::chrono::steady_clock::time_point> waitingSince;
  // What the launch started on without the lock (settingsStartedWithoutTheLock).
  objc::Ref startedWith;
  objc::Ref asLaunched;  // noteSettingsAsLaunched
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

// The sound settings file `file` another copy wrote while this one ran on
// `startedWith`, without the lock: the program holds what it holds, with
// `held` changed from `startedWith` as the program changed it since, and the
// next write writes that.
void takeChangesSinceLaunch(id defaults, const std::filesystem::path& file, const ns::Dictionary& startedWith,
                            const ns::Dictionary& held) {
  const base::Result<std::string> text = base::readWholeFile(file, kMaxSettingsFileBytes);
  const ns::Dictionary onDisk = text ? ns::PropertyList::dictionaryFrom(*text) : ns::Dictionary();
  if (!onDisk) return;
  const objc::Ref merged = withChangesApplied(onDisk, startedWith, held);
  ns::UserDefaults(defaults).setPersistentDomain(merged.get(), state().domain);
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
  if (present && !guard.startedWith && base::stillTheFileSeen(guard.lastSound, file, kMaxSettingsFileBytes)) {
    return Look::Synchronize;
  }
  objc::AutoreleasePool pool;
  const ns::Dictionary held = ns::UserDefaults(defaults).persistentDomain(guard.domain);
  // The first look under the lock after a launch without it settles what
  // the launch started on, whatever the file holds now.
  const objc::Ref startedWith = std::exchange(guard.startedWith, objc::Ref());
  if (missing) {
    // Deleted behind the program's back: its settings go back whole, not
    // only those changed since the last write.
    if (!held || held.count() == 0) return Look::Synchronize;
    if (!replaceSettingsFile(file, settingsFileBytes(held))) {
      guard.startedWith = startedWith;
      return Look::Skip;
    }
    guard.lastSound = base::seeFile(file, kMaxSettingsFileBytes);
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
    guard.startedWith = startedWith;
    tellLater(HeldBack{});
    return Look::Skip;
  }
  if (!recovery) {
    guard.leftAlone = true;
    tellLater(LeftAlone{std::move(recovery).error()});
    return Look::Skip;
  }
  if (*recovery) {
    SettingsRepair& done = **recovery;
    if (startedWith) done.found = WhenFound::AtLaunchUnderAnotherCopysLock;
    tellLater(done);
  } else if (startedWith) {
    // Repaired meanwhile by the copy that held the lock: its settings,
    // with the changes made here since the launch.
    takeChangesSinceLaunch(defaults, file, ns::Dictionary(startedWith.get()), held);
  } else {
    // Sound, and changed since GNUstep last read or wrote it (by another
    // program, or in the second of GNUstep's last look, which it would take
    // for no change): it reads the file afresh.
    ns::UserDefaults(defaults).readAllAtNextSynchronize();
  }
  guard.lastSound = base::seeFile(file, kMaxSettingsFileBytes);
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
  // Looked at and written under the settings folder's lock: another copy
  // may be repairing the file, or be stopped in the middle of it.
  const SettingsFolderLock lock = SettingsFolderLock::take(guard.folder, std::chrono::milliseconds(0));
  if (lock.state() == SettingsFolderLock::State::Busy) {
    if (!guard.waitingSince) guard.waitingSince = std::chrono::steady_clock::now();
    return NO;
  }
  guard.waitingSince.reset();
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
  guard.lastSound = base::seeFile(guardedFile(), kMaxSettingsFileBytes);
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
  // As GNUstep read it at launch, so that the first look need not have it
  // read the file again.
  guard.lastSound = base::seeFile(guardedFile(), kMaxSettingsFileBytes);
  guard.waitingSince.reset();
}

void settingsStartedWithoutTheLock(objc::Ref settings) { state().startedWith = std::move(settings); }

std::optional<std::chrono::steady_clock::time_point> settingsWriteWaitingSince() { return state().waitingSince; }

void noteSettingsAsLaunched() {
  objc::AutoreleasePool pool;
  Guard& guard = state();
  guard.asLaunched = ns::UserDefaults::standard().persistentDomain(guard.domain).copy();
}

bool settingsChangedAndUnwritten() {
  const Guard& guard = state();
  objc::AutoreleasePool pool;
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  // A launch not yet done holds no change of the user's.
  if (!guard.asLaunched || !defaults.changedSinceWritten(guard.domain)) return false;
  return !defaults.persistentDomain(guard.domain).isEqual(guard.asLaunched.get());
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
