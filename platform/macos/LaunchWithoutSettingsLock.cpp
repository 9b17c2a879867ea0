/*
 * Starts a launch that could not take the settings folder's lock. GNUstep is set to read without
 * the lock, and the settings a repair would keep become the standard defaults' persistent domain.
 * One line to `log` says what was done, and the kept settings go to settingsStartedWithoutTheLock,
 * to be written once the lock is free.
 */
#include "macos/LaunchWithoutSettingsLock.h"

#include "macos/DamagedSettings.h"
#include "macos/GNUstepSettingsLock.h"
#include "macos/SettingsFileGuard.h"
#include "objc/Ref.h"
#include "objc/ns/UserDefaults.h"

#include <optional>
#include <utility>

namespace macos {

void startWithoutTheSettingsLock(const std::filesystem::path& folder, const std::string& domain,
                                 const std::function<void(const std::string&)>& log) {
  objc::AutoreleasePool pool;
  readSettingsWithoutGNUstepsLock();
  const std::filesystem::path file = folder / (domain + ".plist");
  std::optional<SettingsToStartOn> start = settingsToStartOnWithoutRepair(folder, domain);
  // None means nothing needs putting in place: GNUstep's own read of the file stands, and only the
  // deferred write is logged.
  if (!start) {
    if (log) log("This copy reads the settings without the settings folder's lock, and writes them once it is free");
    return;
  }
  const ns::Dictionary settings(start->settings.get());
  const std::size_t count = settings.count();
  ns::UserDefaults::standard().setPersistentDomain(settings.get(), domain);
  if (log) {
    // For example, 1 gives "1 setting" and 0 gives "0 settings".
    const std::string counted = std::to_string(count) + (count == 1 ? " setting" : " settings");
    log("The settings file \"" + file.string() + "\" " +
        (start->fromCutShortWrite ? "is missing or damaged: this copy starts with the " + counted +
                                        " of a write of it that was cut short"
                                  : "does not read as settings: this copy starts with the " + counted +
                                        " that can be read of it") +
        ", writes nothing over it, and writes the settings once the settings folder's lock is free");
  }
  settingsStartedWithoutTheLock(std::move(start->settings));
}

}  // namespace macos
