#include "macos/GNUstepSettingsLock.h"

#include "macos/SettingsFolderLock.h"
#include "macos/UserDefaultsPersistence.h"
#include "objc/CallbackGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/Ref.h"
#include "objc/ns/UserDefaults.h"

#include <chrono>
#include <optional>
#include <utility>

namespace macos {
namespace {

// GNUstep's private methods that take and give back its lock (GNUstep Base
// 1.28): -[NSUserDefaults _lockDefaultsFile:] answers whether it holds the
// lock now, and whether it held it already; -_unlockDefaultsFile lets go.
using LockMethod = BOOL (*)(id, SEL, BOOL*);
using UnlockMethod = void (*)(id, SEL);

struct State {
  std::filesystem::path folder;
  GNUstepSettingsLockHooks hooks;
  LockMethod gnustepLock = nullptr;
  UnlockMethod gnustepUnlock = nullptr;
  // This process's share of the settings folder's lock, from the moment
  // GNUstep takes its own until it lets go of it.
  std::optional<SettingsFolderLock> folderLock;
};
State& state() {
  static State kept;
  return kept;
}

BOOL lockMethod(id self, SEL selector, BOOL* wasLocked) {
  State& s = state();
  bool tookFolderLock = false;
  if (!s.folderLock) {
    SettingsFolderLock taken = SettingsFolderLock::take(s.folder, std::chrono::milliseconds(0));
    if (taken.state() == SettingsFolderLock::State::Busy) {
      *wasLocked = NO;
      return NO;
    }
    // Unavailable (a folder this user cannot write in): nothing to agree
    // on with another copy, and GNUstep goes its own way.
    if (taken.held()) {
      // No live copy holds GNUstep's lock now: one still there is left by a
      // program that ended while writing, or is another program's, which
      // lets go of it within a write.
      if (const std::optional<std::string> cleared = clearStaleDefaultsLock(s.folder)) {
        if (s.hooks.log) s.hooks.log(*cleared);
      }
      s.folderLock = std::move(taken);
      tookFolderLock = true;
    }
  }
  const BOOL locked = s.gnustepLock(self, selector, wasLocked);
  if (locked == NO && tookFolderLock) s.folderLock.reset();
  if (locked != NO && *wasLocked == NO && s.folderLock && s.hooks.holdingBoth) {
    std::exchange(s.hooks.holdingBoth, nullptr)();
  }
  return locked;
}

void unlockMethod(id self, SEL selector) {
  State& s = state();
  s.gnustepUnlock(self, selector);
  s.folderLock.reset();
}

}  // namespace

void takeGNUstepSettingsLockUnderFolderLock(const std::filesystem::path& folder, GNUstepSettingsLockHooks hooks) {
  State& s = state();
  s.folder = folder;
  s.hooks = std::move(hooks);
  if (s.gnustepLock != nullptr) return;
  Class defaults = objc::classNamed("NSUserDefaults");
  // Both or neither: a lock taken here and never given back would keep
  // every other copy out for good.
  if (defaults == Nil || class_getInstanceMethod(defaults, objc::sel("_lockDefaultsFile:")) == nullptr ||
      class_getInstanceMethod(defaults, objc::sel("_unlockDefaultsFile")) == nullptr) {
    if (s.hooks.log) s.hooks.log("GNUstep's settings lock is not taken under the settings folder's: this GNUstep has no _lockDefaultsFile:");
    return;
  }
  s.gnustepUnlock = objc::functionCast<UnlockMethod>(
      objc::replaceMethodKeepingTypes(defaults, "_unlockDefaultsFile", &unlockMethod));
  s.gnustepLock = objc::functionCast<LockMethod>(
      objc::replaceMethodKeepingTypes(defaults, "_lockDefaultsFile:", &lockMethod));
}

void readSettingsWithoutGNUstepsLock() {
  objc::AutoreleasePool pool;
  const ns::UserDefaults defaults = ns::UserDefaults::standard();
  const ns::Array names = defaults.searchList();
  // A persistent domain reads its file the first time its settings are asked for.
  for (objc::NSUInteger i = 0; i < names.count(); ++i) (void)defaults.persistentDomain(ns::String(names.objectAt(i)).text());
}

}  // namespace macos
