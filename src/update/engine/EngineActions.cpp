/*
 * Fills the update window's action hooks from a running engine: settings, log and pending-release
 * calls go to the engine, download needs come from its services, and the given package platform is
 * moved in. The lambdas capture the engine and its services by reference, so both must outlive the
 * returned hooks.
 */
#include "EngineActions.h"

#include "SystemPackagePlatform.h"
#include "YsUpdateEngineV9.h"
#include "kit/AppInfo.h"

namespace update {

UpdateActions::Hooks updateActionHooks(YsUpdateEngineV9& engine, PackagePlatform platform) {
  UpdateActions::Hooks hooks;
  EngineServices& services = engine.services();
  hooks.settings = &engine.settings();
  hooks.log = [&engine](const std::string& message) { engine.addToLog(message); };
  hooks.setUpdateAvailable = [&engine](const std::string& value) { engine.setUpdateAvailable(value); };
  hooks.downloadFolder = [&engine](FolderCreation creation) -> std::optional<base::Result<std::filesystem::path>> {
    // Without a cache folder there is no download folder at all; otherwise the engine's private
    // folder result, error included, is passed through.
    if (!engine.cacheFolder()) return std::nullopt;
    return engine.privateCacheFolder(creation);
  };
  hooks.applicationCacheFolder = [&services]() -> std::optional<std::filesystem::path> {
    base::Result<std::filesystem::path> folder = services.folderCaches();
    if (!folder) return std::nullopt;
    return *folder;
  };
  hooks.captionUpdate = YsUpdateEngineV9::kCaptionUpdate();
  hooks.captionCancel = YsUpdateEngineV9::kCaptionCancel();
  hooks.menuCaptionCheckForUpdates = YsUpdateEngineV9::kMenuCaptionCheckForUpdates();
  hooks.download.sockets = services.sockets;
  hooks.download.files = services.files;
  hooks.download.makeTimer = services.makeTimer;
  hooks.download.microseconds = services.loopMicroseconds;
  hooks.download.stallLimit = services.packageStallLimit;
  // Copies the log hook set above, so this line must follow that assignment.
  hooks.download.log = hooks.log;
  hooks.download.currentVersion = [] { return Pelkit::infoVersionString(); };
  hooks.platform = std::move(platform);
  return hooks;
}

PackagePlatform systemPackagePlatform(EngineServices& services, std::function<crv::Window*()> sheetParent) {
  return desktopPackagePlatform(services.msgBoxError, services.moveToTrash, std::move(sheetParent));
}

}  // namespace update
