#pragma once
// GNUstep trusts the settings file each time it synchronizes the user
// defaults: a file damaged while the program runs reads as empty, and its
// next write keeps only the settings changed since launch; a file it cannot
// read is written over the same way. The guard looks at the file before
// every synchronization (the program's own writes and GNUstep's periodic
// ones), so that a write never drops a setting the program holds. Every look
// and write is made under the settings folder's lock (SettingsFolderLock):
// while another copy holds it, nothing is read nor written.

#include "base/Result.h"
#include "macos/DamagedSettings.h"
#include "objc/Ref.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace macos {

// What the guard tells, each once, from the run loop after the
// synchronization that found it.
struct SettingsFileEvents {
  // A file that no longer read as settings was kept aside, and every setting
  // the program holds was written in its place.
  std::function<void(const SettingsRepair&)> repaired;
  // The file can no longer be read (why): it is left as it is, and nothing
  // is written from now on.
  std::function<void(const base::Error& why)> leftAlone;
  // A damaged file's repair could not be written now (why: a full or
  // read-only disk): the file stays whole as it is until the next write
  // repairs it. Told only when no write of the program's says it already
  // (guardedSettingsOnDisk), as when GNUstep looked after a change on disk.
  std::function<void(const base::Error& why)> repairHeldBack;
};

// From now on, before GNUstep reads the settings file of `domain` in `folder`
// again (it merges the file with the settings changed since its last write),
// the file holds every setting the program holds, or at least reads as
// settings: one that no longer does is kept aside with every setting the
// program holds written in its place (keepDamagedSettingsFileAside), one
// that is gone is written anew with them, and one that cannot be read is
// left as it is, and no write is made for the rest of the session. A repair
// the disk refuses for now (full, read-only, a folder not writable) leaves
// the damaged file whole in its place: that write fails, saying why
// (guardedSettingsOnDisk), and the repair is made at the next one. While something else stands in its place (a folder, a pipe),
// GNUstep does not synchronize, as at launch: the write check says why. A write that did not reach the
// disk is made again, whole, at the next synchronization. The file is read
// again only when it may have changed since it was last found sound. A second call
// replaces the domain and the events.
void guardSettingsFile(const std::filesystem::path& folder, const std::string& domain, SettingsFileEvents events);

// The launch could not look at the settings file under the settings
// folder's lock (another copy held it) and started on `settings`, what could
// be read of it or of a write that was cut short, writing nothing. At the
// first write under the lock, a file still damaged is repaired with every
// setting the program holds then (told as found at launch); a sound one,
// which the copy that held the lock repaired meanwhile, gets the changes
// the program made to `settings` since, not `settings` themselves.
void settingsStartedWithoutTheLock(objc::Ref settings);

// Since when another copy of the program holds the settings folder's lock
// (it looks at or writes the file, or is stopped or hung while it does):
// the last synchronization read and wrote nothing, and is to be made again
// once the lock is free. None when the last one had the lock.
std::optional<std::chrono::steady_clock::time_point> settingsWriteWaitingSince();

// The settings as the launch left them (what it read, and the few it
// writes at every launch): changes since are the user's.
void noteSettingsAsLaunched();

// Whether the program holds changes since the launch that are not on disk;
// none before noteSettingsAsLaunched.
bool settingsChangedAndUnwritten();

// From now on nothing is written to the settings file: the launch found that
// it cannot be used (see SettingsRecovery), and it stays as it is.
void leaveSettingsFileAlone();

// Whether the settings file is left alone, so that nothing is written.
bool settingsFileLeftAlone();

// Whether the guarded settings file holds every setting the program holds in
// its domain, as a write leaves it (settingsFileHolds); without a guard,
// whether the settings folder takes new files.
base::Result<void> guardedSettingsOnDisk();

}  // namespace macos
