#pragma once
// YsUpdateEngineV9: the update engine's state for the whole process (its
// stored settings, what the application hands over at launch, the in-memory
// log, the one update window, the download folder and the menu item) and its
// entry points: the launch-time check, a check the user asks for, and the
// memory of a pending release. Each check runs in the update window
// (UpdateWindow), reached through `sharedUpdateWindow`.

#include "EngineServices.h"
#include "EngineSettings.h"
#include "update/install/PrivateFolder.h"
#include "UpdateEngineTypes.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crv {
class MenuItem;
}

namespace update {

class YsUpdateEngineV9 {
 public:
  explicit YsUpdateEngineV9(EngineServices services);
  YsUpdateEngineV9(const YsUpdateEngineV9&) = delete;
  YsUpdateEngineV9& operator=(const YsUpdateEngineV9&) = delete;
  ~YsUpdateEngineV9();

  // The program's engine, on the system's services.
  static YsUpdateEngineV9& shared();
  EngineServices& services() { return services_; }

  // Stored settings (each read asks the user defaults again).
  bool showPrereleases() { return settings_.showPrereleases(); }
  void setShowPrereleases(bool show) { settings_.setShowPrereleases(show); }
  checkForUpdateFrequency frequency() { return settings_.frequency(); }
  void setFrequency(checkForUpdateFrequency value) { settings_.setFrequency(value); }
  std::optional<Pelkit::Moment> lastUpdateCheck() { return settings_.lastUpdateCheck(); }
  void setLastUpdateCheck(Pelkit::Moment when) { settings_.setLastUpdateCheck(when); }
  std::string ignoreUpdateID() { return settings_.ignoreUpdateID(); }
  void setIgnoreUpdateID(const std::string& value) { settings_.setIgnoreUpdateID(value); }
  EngineSettings& settings() { return settings_; }

  // Handed over by the application at launch.
  std::string signingPublicKey;       // hexadecimal DER SubjectPublicKeyInfo of the feed's RSA key
  std::string updateFileURLDefault;   // the feed's HTTPS address
  bool showIfUpdatesFoundWhileOnSilent = false;
  const std::shared_ptr<crv::MenuItem>& menuitem() const { return mmenuitem; }
  // Keeps the item and makes it the engine's: caption "Check for Updates...",
  // always enabled, choosing it checks now. A missing item raises.
  void setMenuitem(std::shared_ptr<crv::MenuItem> item);

  // The state last announced on the bus: a newer release is pending.
  bool updateAvailable() const { return mupdateAvailable; }

  // The log: one entry per message, "<long time>  <message>", without a
  // leading "YsUpdateEngineV9.".
  const std::vector<std::string>& updateLog() const { return mupdateLog; }
  void addToLog(std::string_view message);

  // The one update window, made hidden when none is alive; none while the
  // program has no update window to make.
  std::shared_ptr<UpdateWindow> sharedUpdateWindow();

  // Where downloaded packages go, worked out on the first access: a folder of
  // this user's own in the user's Caches folder (not made here).
  std::optional<std::filesystem::path> cacheFolder();
  // The same folder, made when missing and checked to be private to this
  // user before anything goes in or is taken out.
  base::Result<std::filesystem::path> privateCacheFolder(FolderCreation creation);

  // The captions, looked up by "YsUpdateEngineV9.<name>" with English defaults.
  static std::string kCaptionUpdate(std::string_view language = {});
  static std::string kCaptionCancel(std::string_view language = {});
  static std::string kCaptionCheckingForUpdates(std::string_view language = {});
  static std::string kMenuCaptionCheckForUpdates(std::string_view language = {});

  // At launch: what a download of a killed program left is cleared (unless
  // another running copy downloads), then a pending release (re-checked
  // while it is newer than the running build, forgotten with its package
  // once the build caught up), then the scheduled silent check.
  void checkAtLaunch();
  // The menu item's handlers.
  bool menuItemAction();
  void menuItemEnable();
  // A check the user asked for: runs in the window, which is then shown;
  // while a package downloads there, the window is only brought forward.
  void checkNow();
  // Remembers (or, for a blank value, forgets) the pending release's build
  // date and announces the state.
  void setUpdateAvailable(const std::string& value);

 private:
  void forgetDownloadedPackage();
  void clearUnfinishedDownload();

  EngineServices services_;
  EngineSettings settings_;
  bool mupdateAvailable = false;
  std::vector<std::string> mupdateLog;
  std::weak_ptr<UpdateWindow> msharedUpdateWindow;
  std::optional<std::filesystem::path> mcacheFolder;
  std::shared_ptr<crv::MenuItem> mmenuitem;
};

}  // namespace update
