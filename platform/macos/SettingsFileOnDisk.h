#pragma once
// The settings file as it lies on disk: whether its folder takes new files,
// the bytes GNUstep writes for a domain, replacing the file in one step, and
// whether a write reached it. GNUstep's synchronize answers YES for a write
// the system refused, and says so only in the system log: only the disk can
// tell what was stored.
//
// Settings are written with the program's one durable writer
// (base/DurableFile): its unfinished file lies beside the settings file under
// the name GNUstep gives its own unfinished writes ("<file>" and six
// characters), so that a launch after a kill finds it and puts it in place
// when no sound settings file stands there (finishCutShortSettingsWrite), or
// clears it; and it is readable by this user alone, whatever the old file
// allowed.

#include "base/Result.h"
#include "objc/ns/Collections.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace macos {

// A real settings file is a few kilobytes; this is thousands of times that,
// and small enough that GNUstep reads it in a second or two (some 6 MB a
// second of short settings, with some 20 bytes of memory for each byte). A
// larger file is never read.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = std::uintmax_t{8} << 20;

// The start of the names of settingsFolderWritable's trial files; a launch
// clears those that a kill left behind (clearStaleSettingsWrites).
inline constexpr const char* kSettingsWriteTrialPrefix = ".settings-write-test-";

// The system's reason of a failure, where the system gave one, without the
// words of the step that failed (which may name a temporary file): the
// caller says what it was doing. The failure itself where none did.
base::Error systemReasonOf(const base::Error& failure);

// Whether a new file can be written into `folder` (tried with a file of its
// own, removed again); when none can, why, as whySettingsFolderCannotBeWritten
// says it, with the system's reason as the cause.
base::Result<void> settingsFolderWritable(const std::filesystem::path& folder);

// Why nothing can be written into `folder`: "The settings folder "..." is on
// a read-only disk", with the system's reason as the cause, or a text that
// names the folder when the cause is not found.
base::Error whySettingsFolderCannotBeWritten(const std::filesystem::path& folder);

// The bytes GNUstep writes for a domain that holds `settings`: an XML
// property list, its keys in order.
std::string settingsFileBytes(const ns::Dictionary& settings);

// Writes `bytes` into a new file beside `file`, named as an unfinished
// write of it, readable by this user alone and flushed to disk: the file to
// rename over `file`. A failure leaves nothing behind and says why, with the
// system's reason.
base::Result<std::filesystem::path> writeSettingsBeside(const std::filesystem::path& file, std::string_view bytes);

// Whether `name` is that of an unfinished write of the settings file named
// `settingsFile`: that name and six letters or digits.
bool isUnfinishedWriteOf(std::string_view name, std::string_view settingsFile);

// Puts `bytes` in the place of `file` in one step: writeSettingsBeside, then
// renamed over it, and the folder flushed. A failure leaves `file` as it was
// and says why, with the system's reason.
base::Result<void> replaceSettingsFile(const std::filesystem::path& file, std::string_view bytes);

// Whether `file` holds `settings` as a write leaves it (no file for none, as
// GNUstep removes the file of an empty domain); when it does not, why the
// write did not reach it: its folder, what stands in its place, or that it
// holds something else.
base::Result<void> settingsFileHolds(const std::filesystem::path& file, const ns::Dictionary& settings);

}  // namespace macos
