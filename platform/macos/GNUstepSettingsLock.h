#pragma once
// GNUstep takes a lock of its own to read or write the settings (the folder
// ".lck/.GNUstepDefaults.lck" in the settings folder), and breaks one it has
// waited 20 s for, whoever holds it. A copy of the program stopped while it
// held it (Ctrl+Z in its terminal) had its lock broken by the next copy,
// which then read and wrote the settings under its feet. From now on GNUstep
// takes its lock only while this process holds the settings folder's lock
// (SettingsFolderLock), which every copy of the program holds for as long as
// it may hold GNUstep's: a lock of GNUstep's found then is no live copy's.
// While another copy holds the settings folder's lock, GNUstep neither waits
// for its own nor breaks it: its synchronization reads and writes nothing
// (answering NO, the changes kept for the next), and a domain is read on
// demand without a lock (readSettingsWithoutGNUstepsLock).

#include <filesystem>
#include <functional>
#include <string>

namespace macos {

struct GNUstepSettingsLockHooks {
  // A line for the log: a lock of GNUstep's that no live copy held was removed.
  std::function<void(const std::string&)> log;
  // Told once, the first time this process holds both locks (tests stop
  // the process there, as Ctrl+Z does).
  std::function<void()> holdingBoth;
};

// From now on, for the settings in `folder`. Before anything makes
// GNUstep's settings store; once per process.
void takeGNUstepSettingsLockUnderFolderLock(const std::filesystem::path& folder, GNUstepSettingsLockHooks hooks = {});

// While another copy holds the settings folder's lock: reads every settings
// domain GNUstep looks in that it has not read, without its lock, as
// GNUstep reads one on demand; nothing is written.
void readSettingsWithoutGNUstepsLock();

}  // namespace macos
