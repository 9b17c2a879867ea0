#pragma once
// A settings file that no longer reads as settings (cut short by a full disk,
// overwritten by something else) is not replaced without a word: GNUstep
// reads it as empty, and its next write keeps only the settings changed since,
// losing all the others; a file it could not survive reading stops it. A file
// that cannot be read at all (not this user's to read) is not damaged: it is
// left as it is, and nothing is written over it.

#include "base/Result.h"
#include "macos/SettingsRepairSteps.h"
#include "objc/Ref.h"
#include "objc/ns/Collections.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace macos {

enum class WhenFound {
  AtLaunch,
  WhileRunning,
  // At launch, while another copy held the settings folder's lock: repaired
  // at the first write under it (settingsStartedWithoutTheLock).
  AtLaunchUnderAnotherCopysLock,
};

struct SettingsRepair {
  std::filesystem::path kept;   // the damaged file, under its new name
  std::size_t carriedOver = 0;  // settings in the new file: those read from the
                                // damaged one, every one the program held, or
                                // those of a write that was cut short
  bool tooLarge = false;        // larger than any settings file: not read
  WhenFound found = WhenFound::AtLaunch;
  bool fromCutShortWrite = false;  // the settings came from a write that was cut short
  // Older kept copies removed to keep the newest few (kKeptSettingsCopies).
  std::vector<std::filesystem::path> removedCopies;
};

// What a look at the settings file came to: nothing to do (it is sound or
// absent), the damaged file kept aside, or, as an error, why the file is left
// where it is as it is: it cannot be read, or could not be kept aside or
// replaced (the system's reason kept as the cause). Nothing may be written over such a file
// for the rest of the session.
using SettingsRecovery = base::Result<std::optional<SettingsRepair>>;

// A damaged file is kept aside and its repair put in its place in steps that
// leave a whole settings file under its name whenever the process dies
// (SettingsRepairSteps); `hooks` are for tests.

// At launch, once the defaults use `domain` and before the first write: a
// write of the settings that the end of the process cut short (a repair's,
// or GNUstep's own) may hold the only whole copy of the settings. When no
// sound settings file of `domain` stands in `folder` (none, or a damaged
// one), the newest such write that holds a whole settings file takes its
// place, and the standard user defaults are given its settings: a damaged
// file is kept aside as a repair keeps it, and the repair is told. One that
// `setAside` (setAsideSettingsFileBeyondParsing's repair) kept aside already
// is told with the settings put in its place; a file that was missing is
// said in a line to `log`. An older write never replaces newer settings: a
// damaged file from which some settings can be read is left to
// repairDamagedSettingsFile, and the write kept aside (keepOlderWriteAside,
// said in a line to `log`), unless the write holds every one of those
// settings with the same value, or is stamped later than the damaged file.
// Equal times tell nothing of the order: two changes within one tick of the
// file system's clock bear the same time; nor does a time ahead of the clock
// (base::stampedAhead), which a clock set ahead once leaves.
SettingsRecovery finishCutShortSettingsWrite(const std::filesystem::path& folder, const std::string& domain,
                                             std::time_t now, const std::optional<SettingsRepair>& setAside,
                                             const std::function<void(const std::string&)>& log,
                                             const RepairHooks& hooks = {});

// Whether the unfinished write `unfinished` holds a whole settings file while
// no sound settings file stands at `settingsFile` (none, a damaged one,
// something else, or one that cannot be read): then it is never removed.
bool unfinishedWriteStillNeeded(const std::filesystem::path& unfinished, const std::filesystem::path& settingsFile);

// What a launch that cannot take the settings folder's lock starts on, read
// without writing anything: the settings the launch's repair would keep
// for `domain` in `folder` (a retained dictionary), those of a whole write
// that was cut short (finishCutShortSettingsWrite) or those that can be read
// of a damaged file (repairDamagedSettingsFile; none: an empty one). None
// when the file is sound (GNUstep reads it), missing with no such write, or
// cannot be read.
struct SettingsToStartOn {
  objc::Ref settings;
  bool fromCutShortWrite = false;
};
std::optional<SettingsToStartOn> settingsToStartOnWithoutRepair(const std::filesystem::path& folder,
                                                                const std::string& domain);

// Before GNUstep first reads the settings file of `domain` in `folder`:
// keeps it aside as "<domain>.damaged-<time>.plist" in the same folder when
// it is larger than any settings file or nests thousands deep, which
// GNUstep's parser could not survive, and leaves no file in its place. Reads
// the file and nothing native: a property-list parse would make GNUstep's
// defaults before they are given their domain.
SettingsRecovery setAsideSettingsFileBeyondParsing(const std::filesystem::path& folder, const std::string& domain,
                                                   std::time_t now, const RepairHooks& hooks = {});

// When the settings file of `domain` in `folder` is not a property-list
// dictionary (or is one that setAsideSettingsFileBeyondParsing keeps aside):
// keeps it aside as that does, puts the settings that could be read from the
// start of it (none when nothing could) in its place, and gives them to the
// standard user defaults' `domain`. Runs once the defaults use `domain`,
// before the first write. Never raises; time and memory grow linearly with
// the file's size.
SettingsRecovery repairDamagedSettingsFile(const std::filesystem::path& folder, const std::string& domain,
                                           std::time_t now, const RepairHooks& hooks = {});

// Why a file damaged while the program runs is still where it is.
enum class RepairRefused {
  // It cannot be read or reached: it stays as it is for the rest of the run.
  ForTheRun,
  // Its repair could not be written now (a full or read-only disk, a folder
  // not writable): the damaged file stands whole, and the repair can be
  // tried again at the next write.
  ForNow,
};
struct RepairWhileRunning {
  SettingsRecovery recovery;
  RepairRefused refused = RepairRefused::ForTheRun;  // when `recovery` failed
};

// While the program runs, before GNUstep reads the settings file again: when
// it no longer reads as settings, or is larger than any settings file, keeps
// it aside as above and puts `held`, every setting the program holds, in its
// place.
RepairWhileRunning keepDamagedSettingsFileAside(const std::filesystem::path& folder, const std::string& domain,
                                                std::time_t now, const ns::Dictionary& held,
                                                const RepairHooks& hooks = {});

// The message the user is shown once about a repair.
std::string settingsRepairText(const SettingsRepair& repair);
// The message the user is shown once about a file left as it is.
std::string settingsLeftAloneText(const base::Error& why, WhenFound found);

}  // namespace macos
