#pragma once
// A settings file that no longer reads as settings (cut short by a full disk,
// overwritten by something else) is not replaced without a word: GNUstep
// would overwrite it at the first write, losing the settings that were still
// readable, or never write at all over a file it cannot read.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace macos {

struct SettingsRepair {
  std::filesystem::path kept;  // the damaged file, under its new name
  std::size_t carriedOver = 0;  // settings read from it, in the new file
  bool tooLarge = false;        // larger than any settings file: not read
};

// Before GNUstep first reads the settings file of `domain` in `folder`:
// renames it to "<domain>.damaged-<time>.plist" in the same folder when it is
// larger than any settings file or nests thousands deep, which GNUstep's
// parser could not survive. Reads the file and nothing native.
std::optional<SettingsRepair> setAsideUnreadableSettingsFile(const std::filesystem::path& folder,
                                                             const std::string& domain, std::time_t now);

// When the settings file of `domain` in `folder` exists and is not a
// property-list dictionary (or is one that setAsideUnreadableSettingsFile
// keeps aside): renames it as that does, and gives the standard user
// defaults' `domain` the settings that could be read from the start of it
// (none when nothing could), which are written in its place. Runs once the
// defaults use `domain`, before the first write. Nothing when the file is
// sound, absent or cannot be moved. Never raises; time and memory grow
// linearly with the file's size.
std::optional<SettingsRepair> repairDamagedSettingsFile(const std::filesystem::path& folder, const std::string& domain,
                                                        std::time_t now);

// The message the user is shown once about it.
std::string settingsRepairText(const SettingsRepair& repair);

}  // namespace macos
