#pragma once
// Settings that cannot be written or read are the user's business: every
// click would look saved and be lost at the next launch, or a settings file
// would be lost without a word.

#include "macos/DamagedSettings.h"
#include "macos/SettingsFileGuard.h"

#include <filesystem>

namespace Pelkit {

// From now on a failed write of the settings is shown in the error box, in
// words that say which folder or file and why; once, and again only after a
// write worked or when it fails differently. Each failed write is one line
// in the log, the box's own when it shows one.
void showSettingsWriteFailures();

// What the launch found of the settings file `file`: a repair, or why it is
// left as it is, shown in the error box once the application runs, with its
// one line in the log.
void showSettingsRecovery(const macos::SettingsRecovery& recovery, const std::filesystem::path& file);

// What the settings file guard finds while the program runs (`file` damaged
// and kept aside, or left as it is), each shown once in the error box.
macos::SettingsFileEvents settingsFileEventsShown(const std::filesystem::path& file);

}  // namespace Pelkit
