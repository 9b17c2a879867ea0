#pragma once
// What the user can do with the release the last check chose, beside the
// check itself: the options pull-down's actions (install now, download or
// save the package, open the release's page, ignore the release or stop
// ignoring it, preferences), the update panel's button (Cancel, Update), the
// verification of a downloaded package, its quarantine marks, the reuse of a
// package downloaded earlier, the hand-off to the desktop's package installer
// and Reset Cache. Pure: the window and the desktop come in from outside.
//
// It stays in the engine while the steps it drives are install's (download,
// checks, private folder, the desktop's side): its choices rest on the
// engine's stored state (the ignored release, the package remembered as
// "lastDownloadedFile", the fingerprint key), the pending-release memory and
// the cached feed, which lie above install.

#include "update/install/DownloadTexts.h"
#include "EngineSettings.h"
#include "update/install/FeedFields.h"
#include "update/install/PackageDownload.h"
#include "update/install/PackagePlatform.h"
#include "update/install/PackageValidation.h"
#include "update/install/PrivateFolder.h"
#include "services/LoopTimer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace update {

// Whether the release's page may be opened: an "https" address with a host,
// without blanks or control characters.
bool isSecureWebAddress(std::string_view url);

// What a pull-down row's tag asks for (letter case ignored).
enum class OptionsAction { none, installNow, downloadOrSave, ignore, preferences };
OptionsAction optionsActionOf(std::string_view tag);

// Update Now's road for a release.
enum class UpdateNowRoad { openWebPage, installDownloaded, downloadToCache, downloadToChosenFile };
UpdateNowRoad updateNowRoad(std::int64_t packageSize, bool haveDownloaded, bool haveCacheFolder);

// The explanation of the box that asks before a release is ignored.
std::string ignoreExplanation(const std::string& menuCaption, const std::string& appName);
// The manual-install box's explanation for a package of another type.
std::string manualInstallExplanation(const std::string& appName, const std::string& typeDescription,
                                     const std::string& fileName);

// Whether `item` lies inside `folder` (both made absolute and normal, no "..").
bool liesInside(const std::filesystem::path& item, const std::filesystem::path& folder);

// What the actions need of the update window beyond the update panel.
class UpdateActionsWindow : public DownloadPanel {
 public:
  // The release the last check chose.
  virtual const std::optional<feed::Json>& currentRelease() const = 0;
  virtual void rebuildOptionsButton() = 0;
  virtual void showPreferences() = 0;
  virtual void hideWindow() = 0;
  // The feed text kept in memory and the "Data last updated" value both emptied.
  virtual void forgetFeed() = 0;
  // The synchroniser's cached feed file, when it has one.
  virtual std::optional<std::filesystem::path> cachedFeedFile() const = 0;
};

class UpdateActions {
 public:
  struct Hooks {
    EngineSettings* settings = nullptr;
    std::function<void(const std::string& message)> log;
    // Remembers (or, for a blank value, forgets) the pending release's build date.
    std::function<void(const std::string& value)> setUpdateAvailable;
    // The engine's download folder: none when there is no such place; an
    // error when it cannot be made or is not private.
    std::function<std::optional<base::Result<std::filesystem::path>>(FolderCreation)> downloadFolder;
    // The application's own folder in the user's Caches folder (the cached feed's).
    std::function<std::optional<std::filesystem::path>()> applicationCacheFolder;
    std::string captionUpdate = "Update";
    std::string captionCancel = "Cancel";
    std::string menuCaptionCheckForUpdates = "Check for Updates...";
    PackageDownload::Hooks download;
    PackagePlatform platform;
    // How the packages are examined; the real file system when not given.
    std::function<PackageProbe(std::string key)> probe;
  };

  UpdateActions(Hooks hooks, UpdateActionsWindow& window);
  UpdateActions(const UpdateActions&) = delete;
  UpdateActions& operator=(const UpdateActions&) = delete;

  // The pull-down's change event, with the chosen row's tag.
  void optionsButton_Change(std::string_view tag);
  // The update panel's button, with its caption.
  void buttonUpdateAction_Action(std::string_view caption);
  // Reset Cache on the preferences panel.
  void prefsResetCache_Action();

  // Whether the package stored as "lastDownloadedFile" is genuine for the
  // current release (then it becomes downloadedFile). Hashes the package only
  // when it changed since it was last found genuine.
  bool haveAlreadyDownloadThisFile();
  // Verifies the package again from the private download folder and hands it
  // to the desktop's installer; on success the window hides and the program
  // quits 100 ms later, on failure it stays with the error shown.
  void performUpdate(const std::filesystem::path& package);

  bool isDownloading() const { return download_.isDownloading(); }
  PackageDownload& download() { return download_; }
  const std::optional<std::filesystem::path>& downloadedFile() const { return mdownloadedFile; }
  // Sets the package and stores it as "lastDownloadedFile" (none removes it).
  void setDownloadedFile(const std::optional<std::filesystem::path>& file);

 private:
  void downloaderFileReceived(const std::string& url, const std::filesystem::path& file);
  void updateNow(const ReleasePackage& release);
  void downloadOrSave(const ReleasePackage& release);
  void ignore(const ReleasePackage& release);
  void startDownload(const ReleasePackage& release, const std::filesystem::path& destination,
                     std::optional<DownloadLock> lock);
  // The per-user download lock in the download folder (none without such a folder).
  base::Result<std::optional<DownloadLock>> takeDownloadLock();
  bool ownsItem(const std::filesystem::path& item) const;
  base::Result<void> validate(const std::optional<std::filesystem::path>& file, const ReleasePackage& release,
                                      bool fromMemory);
  // The package as a file of the private download folder (copied there when it lies elsewhere).
  base::Result<std::filesystem::path> inDownloadFolder(const std::filesystem::path& package);
  std::optional<ReleasePackage> release() const;
  // Moves a package to `to`, replacing what lies there only with the whole file.
  base::Result<void> moveOver(const std::filesystem::path& from, const std::filesystem::path& to);

  Hooks hooks_;
  UpdateActionsWindow& window_;
  PackageDownload download_;
  VerifiedPackageMemo memo_;
  std::optional<std::filesystem::path> mdownloadedFile;
  std::unique_ptr<services::LoopTimer> safeQuit_;
};

}  // namespace update
