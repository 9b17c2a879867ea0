#pragma once
// Settings reach the disk as soon as the program changes them, as the
// system's settings store keeps them on a Mac: GNUstep writes its user
// defaults only at a periodic save, so a change made shortly before the
// program ended was lost.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace macos {

// From now on every change of the standard user defaults is written at the
// next pass of the run loop, in every loop mode (alerts and menus included).
// Safe to call again.
void writeUserDefaultsPromptly();

// Writes every change not yet on disk now: called as the program ends.
// Answers false when the defaults could not be written, or are not written
// because the settings file is left alone (SettingsFileGuard) or another
// copy of the program held the settings folder's lock for as long as a
// launch waits for it (kSettingsFolderLockWait). A write is checked by what
// reached the disk, not by GNUstep's answer.
bool writeUserDefaultsNow();

// Told of every write: `failed` with the reason a user can act on (which
// folder or file, why), which it logs, `succeeded` after a write that worked,
// `noted` with a line for the log (writes wait for another copy's lock, or
// go on again). All run on the main thread; without them a failure or a
// line is written to standard error. A write that waits for another copy's
// lock is neither: it is made again shortly, until the lock is free.
void onUserDefaultsWrites(std::function<void(const std::string& reason)> failed, std::function<void()> succeeded,
                          std::function<void(const std::string& line)> noted = {});

// GNUstep locks the user's defaults with a folder that it makes for one write
// and removes after it. A program killed during a write leaves the folder
// behind, and GNUstep waits some 20 seconds for it before it breaks it. Only
// while this process holds the settings folder's lock (SettingsFolderLock),
// which every copy of the program holds for as long as it may hold
// GNUstep's (GNUstepSettingsLock), is no live copy the holder: then this
// removes a lock in `defaultsFolder` that is surely `held` old, longer than
// any write holds it, or that stands unchanged while it is watched for
// `held`; one that goes or is made anew meanwhile belongs to a live write of
// another program, and stays. Answers the log line when a lock was removed.
std::optional<std::string> clearStaleDefaultsLock(const std::filesystem::path& defaultsFolder,
                                                  std::chrono::milliseconds held = std::chrono::seconds(1));

// A write of the settings first fills a temporary file beside them (GNUstep's
// "<domain>.plist" and six characters, this program's own write check
// ".settings-write-test-" and six): a program killed meanwhile leaves it
// there for good. Removes those in `defaultsFolder` that this user owns and
// that surely have not changed for `unchanged`, longer than any write takes,
// or are stamped ahead of the clock (base::stampedAhead), but
// never one that holds a whole settings file while no sound settings file
// stands in its place (unfinishedWriteStillNeeded). Answers the log line
// when any was removed. Runs at launch, once the defaults use the program's
// domain: the look into a write makes them.
std::optional<std::string> clearStaleSettingsWrites(const std::filesystem::path& defaultsFolder,
                                                    std::chrono::seconds unchanged = std::chrono::seconds(10));

}  // namespace macos
