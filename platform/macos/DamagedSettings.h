#pragma once
// A settings file that no longer reads as settings (cut short by a full disk,
// overwritten by something else) is not replaced without a word: GNUstep
// reads it as empty, and its next write keeps only the settings changed since,
// losing all the others; a file it could not survive reading stops it. A file
// that cannot be read at all (not this user's to read) is not damaged: it is
// left as it is, and nothing is written over it.

#include "base/Result.h"
#include "objc/ns/Collections.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace macos {

enum class WhenFound { AtLaunch, WhileRunning };

struct SettingsRepair {
  std::filesystem::path kept;   // the damaged file, under its new name
  std::size_t carriedOver = 0;  // settings in the new file: those read from the
                                // damaged one, or every one the program held
  bool tooLarge = false;        // larger than any settings file: not read
  WhenFound found = WhenFound::AtLaunch;
};

// What a look at the settings file came to: nothing to do (it is sound or
// absent), the damaged file kept aside, or, as an error, why the file is left
// where it is as it is: it cannot be read, or could not be kept aside (the
// system's reason kept as the cause). Nothing may be written over such a file
// for the rest of the session.
using SettingsRecovery = base::Result<std::optional<SettingsRepair>>;

// Before GNUstep first reads the settings file of `domain` in `folder`:
// renames it to "<domain>.damaged-<time>.plist" in the same folder when it is
// larger than any settings file or nests thousands deep, which GNUstep's
// parser could not survive. Reads the file and nothing native.
SettingsRecovery setAsideSettingsFileBeyondParsing(const std::filesystem::path& folder, const std::string& domain,
                                                   std::time_t now);

// When the settings file of `domain` in `folder` is not a property-list
// dictionary (or is one that setAsideSettingsFileBeyondParsing keeps aside):
// renames it as that does, and gives the standard user defaults' `domain`
// the settings that could be read from the start of it (none when nothing
// could), which are written in its place. Runs once the defaults use
// `domain`, before the first write. Never raises; time and memory grow
// linearly with the file's size.
SettingsRecovery repairDamagedSettingsFile(const std::filesystem::path& folder, const std::string& domain,
                                           std::time_t now);

// While the program runs, before GNUstep reads the settings file again: when
// it no longer reads as settings, renames it as above and writes `held`, every
// setting the program holds, in its place.
SettingsRecovery keepDamagedSettingsFileAside(const std::filesystem::path& folder, const std::string& domain,
                                              std::time_t now, const ns::Dictionary& held);

// The message the user is shown once about a repair.
std::string settingsRepairText(const SettingsRepair& repair);
// The message the user is shown once about a file left as it is.
std::string settingsLeftAloneText(const base::Error& why, WhenFound found);

}  // namespace macos
