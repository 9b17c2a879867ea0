#pragma once
// A launch that could not take the settings folder's lock within its wait
// (another copy holds it: it repairs a very large settings file, is
// stopped, or hangs) neither repairs the settings file nor writes over it:
// it runs on the settings the repair would keep, and writes once the lock
// is free (SettingsFileGuard).

#include <filesystem>
#include <functional>
#include <string>

namespace macos {

// After the standard user defaults use `domain`, with the settings file
// guarded: GNUstep reads its settings without its lock, and the program
// holds what the launch's repair would keep of the settings file of `domain`
// in `folder` when it is damaged or missing (settingsToStartOnWithoutRepair),
// said in one line to `log`.
void startWithoutTheSettingsLock(const std::filesystem::path& folder, const std::string& domain,
                                 const std::function<void(const std::string&)>& log);

}  // namespace macos
