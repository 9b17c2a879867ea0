#pragma once
// The order in which a damaged settings file gives way to its repair, so
// that whenever the process dies (a kill, a crash, a power cut) the settings
// file's name holds the damaged file or the repaired one, never nothing: the
// repaired file is written beside it and flushed, the damaged file gets its
// kept name as a second name while it stays in place (a copy where the disk
// has no second names), and only then is the repaired file renamed over it.
// A process that dies between the steps leaves the repaired file as an
// unfinished write, which the next launch puts in place
// (finishCutShortSettingsWrite).

#include "base/Result.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace macos {

// How many kept copies of each kind (damaged files, older writes) stay beside
// the settings: one whole file each, for every damage found.
inline constexpr std::size_t kKeptSettingsCopies = 5;

enum class RepairStep {
  RepairedWritten,  // the repaired file lies beside the damaged one, whole and flushed
  DamagedKept,      // the damaged file has its kept name too, and still stands in place
  RepairedInPlace,  // the repaired file (or, for no settings, nothing) stands in its place
};

struct RepairHooks {
  // Told as each step is done; tests end the process there, as a kill would.
  std::function<void(RepairStep)> reached;
  // Gives `file` the second name `kept`, as link(2) does: 0, or the system's
  // error number. link(2) when not given; tests refuse it as a disk without
  // second names does.
  std::function<int(const std::filesystem::path& file, const std::filesystem::path& kept)> link;
};

// The damaged settings file `file` of `domain` is kept beside it as
// "<domain>.damaged-<time>.plist" (a name it has there already, left by a
// repair that was cut short, is kept instead of a new one), and `repaired`
// takes its place; none leaves no file, as GNUstep keeps none for a domain
// without settings. Answers the kept name; a failure says why, and leaves
// `file` where it is as it was.
base::Result<std::filesystem::path> giveWayToRepair(const std::filesystem::path& file, const std::string& domain,
                                                    std::time_t now, const std::optional<std::string>& repaired,
                                                    const RepairHooks& hooks = {});

// The same, from the second step on, for a repaired file `written` that lies
// beside `file` already, whole and flushed (a write that was cut short); none
// leaves no file. A failure leaves `written` where it is.
base::Result<std::filesystem::path> giveWayToWrittenRepair(const std::filesystem::path& file, const std::string& domain,
                                                           std::time_t now,
                                                           const std::optional<std::filesystem::path>& written,
                                                           const RepairHooks& hooks = {});

// Keeps the whole unfinished write `write` of the settings file `file`,
// older than the settings it stands beside, as
// "<domain>.older-write-<time>.plist": never used in the file's place, and
// never cleared as an unfinished write. Answers its new name.
base::Result<std::filesystem::path> keepOlderWriteAside(const std::filesystem::path& file, const std::string& domain,
                                                        std::time_t now, const std::filesystem::path& write);

// Removes all but the newest `kept` copies of each kind kept beside the
// settings of `domain` in `folder` (by the time in their names); answers
// those removed.
std::vector<std::filesystem::path> removeOldKeptCopies(const std::filesystem::path& folder, const std::string& domain,
                                                       std::size_t kept = kKeptSettingsCopies);

}  // namespace macos
