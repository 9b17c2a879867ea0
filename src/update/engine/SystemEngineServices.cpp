/*
 * Builds the engine's services for the running system. Each field of EngineServices is filled with
 * a lambda, a function pointer or an object that forwards to the kit, logging, notification,
 * socket, file-storage and timer layers. Nothing here keeps state between calls, and each call
 * makes new settings and file-storage objects.
 */
#include "EngineServices.h"
#include "KitFileStorage.h"
#include "UserDefaultsSettings.h"
#include "update/install/ClassLibrarySockets.h"
#include "corvane/SystemLog.h"
#include "kit/AppFolders.h"
#include "kit/AppInfo.h"
#include "kit/ErrorMessageBox.h"
#include "kit/Trash.h"
#include "services/MainLoopTimer.h"
#include "services/tkNotificationCenter.h"

#include <sys/stat.h>

namespace update {
namespace {

// The running executable's last change, the closest the file system keeps
// to the date it was built.
Pelkit::Moment executableModificationTime() {
  struct stat status {};
  // When /proc/self/exe cannot be examined, the default Moment is answered, so the caller gets no
  // date rather than an error.
  if (stat("/proc/self/exe", &status) != 0) return Pelkit::Moment{};
  // Only whole seconds are kept, taken from st_mtime.
  return Pelkit::Moment{std::chrono::seconds{status.st_mtime}};
}

}  // namespace

EngineServices systemEngineServices() {
  EngineServices system;
  // The clock is read on every call, not once when the services are built.
  system.now = [] { return Pelkit::momentOf(Pelkit::Clock::now()); };
  system.settings = std::make_shared<UserDefaultsSettings>();
  // A pointer to the function, so the executable is examined each time the build date is asked
  // for.
  system.runningBuildDate = &executableModificationTime;
  system.timeText = [](Pelkit::Moment when) { return Pelkit::longTimeText(when); };
  system.announceUpdateAvailable = [](bool available) {
    // The flag goes out as the payload of a notification with a fixed name.
    services::tkNotificationCenter::send("YsUpdateEngineV9.updateAvailable", available, services::Variant());
  };
  system.debugLog = [](const std::string& line) { crv::systemDebugLog(line); };
  system.moveToTrash = [](const std::filesystem::path& item) { return Pelkit::moveToTrash(item); };
  // With an empty bundle identifier there is no location at all, rather than an "Updates" folder
  // directly under Caches. For example, identifier "a.b" gives <caches>/a.b/Updates.
  system.cacheFolderLocation = []() -> std::optional<std::filesystem::path> {
    const std::string bundleIdentifier = Pelkit::infoBundleIdentifier();
    if (bundleIdentifier.empty()) return std::nullopt;
    return Pelkit::userCachesFolder() / bundleIdentifier / "Updates";
  };
  // Turns the kit's out-parameter error text into a Result error.
  system.folderCaches = []() -> base::Result<std::filesystem::path> {
    std::string error;
    std::optional<std::filesystem::path> folder = Pelkit::folderCaches(error);
    if (!folder) return base::Error(error);
    return *folder;
  };
  system.msgBoxError = [](const std::string& message, const std::string& reason, const std::string& location) {
    Pelkit::msgBoxError(message, reason, location);
  };
  system.programArchitecture = [] { return Pelkit::infoArchitecture(Pelkit::ArchitectureName::Short); };
  system.programVersionText = [] { return Pelkit::infoVersionString(); };
  system.sockets = classLibrarySockets();
  system.files = std::make_shared<KitFileStorage>();
  system.makeTimer = services::mainLoopTimers();
  system.loopMicroseconds = &services::mainLoopMicroseconds;
  return system;
}

}  // namespace update
