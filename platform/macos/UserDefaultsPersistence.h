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
// because the settings file is left alone (SettingsFileGuard). A write is
// checked by what reached the disk, not by GNUstep's answer.
bool writeUserDefaultsNow();

// Told of every write: `failed` with the reason a user can act on (which
// folder or file, why), which it logs, `succeeded` after a write that worked.
// Both run on the main thread; without them a failure is written to standard
// error.
void onUserDefaultsWrites(std::function<void(const std::string& reason)> failed, std::function<void()> succeeded);

// GNUstep locks the user's defaults with a folder that it makes for one write
// and removes after it. A program killed during a write leaves the folder
// behind, and every later launch waits some 20 seconds for it. Removes a lock
// in `defaultsFolder` that is surely `held` old, longer than any write holds
// it, or that stands unchanged while it is watched for `held`; one that goes
// or is made anew meanwhile belongs to a live write, and stays. Answers the
// log line when a lock was removed. Runs before anything reads a setting.
std::optional<std::string> clearStaleDefaultsLock(const std::filesystem::path& defaultsFolder,
                                                  std::chrono::milliseconds held = std::chrono::seconds(1));

// A write of the settings first fills a temporary file beside them (GNUstep's
// "<domain>.plist" and six characters, this program's own write check
// ".settings-write-test-" and six): a program killed meanwhile leaves it
// there for good. Removes those in `defaultsFolder` that this user owns and
// that surely have not changed for `unchanged`, longer than any write takes, but
// never one that holds a whole settings file while no sound settings file
// stands in its place (unfinishedWriteStillNeeded). Answers the log line
// when any was removed. Runs at launch, once the defaults use the program's
// domain: the look into a write makes them.
std::optional<std::string> clearStaleSettingsWrites(const std::filesystem::path& defaultsFolder,
                                                    std::chrono::seconds unchanged = std::chrono::seconds(10));

}  // namespace macos
