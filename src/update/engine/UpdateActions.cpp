/*
 * Carries out the user's choices about the release that the window currently shows. Free functions
 * answer pure questions: a tag's action, Update Now's road, whether an address is secure and
 * whether a path lies inside a folder. UpdateActions sends the pull-down and button events to
 * updateNow, downloadOrSave, ignore and performUpdate. Their shared state is mdownloadedFile,
 * which setDownloadedFile mirrors into settings as lastDownloadedFile, and memo_, which lets a
 * package already found genuine be checked again without hashing. download_'s verify and
 * fileReceived callbacks lead back into validate and setDownloadedFile; performUpdate checks from
 * disk, hands off, then quits through a timer.
 */
#include "UpdateActions.h"

#include "update/install/PackageName.h"
#include "base/Text.h"
#include "kit/FileNames.h"

#include <cstdlib>

namespace update {
namespace {

constexpr char q = '"';
constexpr const char* kLocation = "YsUpdateEngineV9.optionsButton.Change";

std::string quoted(const std::string& text) { return q + text + q; }

bool isThere(const std::filesystem::path& item) {
  std::error_code ignored;
  // symlink_status makes a dangling link count as present; a status error counts as absent.
  return std::filesystem::exists(std::filesystem::symlink_status(item, ignored));
}

std::string homeShortPath(const std::filesystem::path& file) {
  const char* home = std::getenv("HOME");
  // Only shortens the path for the log; an unset or empty HOME leaves the full path.
  return home != nullptr && *home != '\0' ? Pelkit::shortpath(file.string(), home) : file.string();
}

}  // namespace

bool isSecureWebAddress(std::string_view url) {
  if (!base::startsWith(url, "https://", base::CaseSensitivity::Insensitive)) return false;
  for (const char c : url) {
    // Spaces, control characters and DEL reject the address; bytes above 0x7f pass, since the byte
    // is compared unsigned.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  const std::string_view rest = url.substr(8);
  const std::size_t end = rest.find_first_of("/?#");
  const std::string_view authority = rest.substr(0, end);
  // The host starts after the last "@" and keeps any port.
  const std::string_view host = authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
  return !host.empty() && host.front() != ':';
}

OptionsAction optionsActionOf(std::string_view tag) {
  using base::CaseSensitivity;
  if (base::equals(tag, "now", CaseSensitivity::Insensitive)) return OptionsAction::installNow;
  // "download" and "moveUpdateFile" both lead to the same action; unknown tags answer none.
  if (base::equals(tag, "download", CaseSensitivity::Insensitive) ||
      base::equals(tag, "moveUpdateFile", CaseSensitivity::Insensitive)) {
    return OptionsAction::downloadOrSave;
  }
  if (base::equals(tag, "ignore", CaseSensitivity::Insensitive)) return OptionsAction::ignore;
  if (base::equals(tag, "prefs", CaseSensitivity::Insensitive)) return OptionsAction::preferences;
  return OptionsAction::none;
}

UpdateNowRoad updateNowRoad(std::int64_t packageSize, bool haveDownloaded, bool haveCacheFolder) {
  // The order matters: a size of zero wins over a downloaded package, so (0, true, true) opens the
  // web page, and (5, false, false) asks for a file.
  if (packageSize == 0) return UpdateNowRoad::openWebPage;
  if (haveDownloaded) return UpdateNowRoad::installDownloaded;
  return haveCacheFolder ? UpdateNowRoad::downloadToCache : UpdateNowRoad::downloadToChosenFile;
}

std::string ignoreExplanation(const std::string& menuCaption, const std::string& appName) {
  return std::string("You will no longer be notified about this update, ") + "\n" +
         "this update will still appear when selecting " + q + menuCaption + q + " from the " + appName + " menu.";
}

std::string manualInstallExplanation(const std::string& appName, const std::string& typeDescription,
                                     const std::string& fileName) {
  return "This version of " + appName + " doesn't know how to install this " + quoted(typeDescription) +
         ", so please perfom a manual update." + "\n" + "1. Quit " + quoted(appName) + "." + "\n" +
         "2. Double click the file " + quoted(fileName) + ".";
}

// For example, with folder /a/b, item /a/b/c lies inside, while /a/b itself and /a/bc do not; the
// empty last element that a trailing "/" gives is not counted as something left. Any error answers
// false.
bool liesInside(const std::filesystem::path& item, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path inner = std::filesystem::weakly_canonical(std::filesystem::absolute(item), error);
  if (error) return false;
  const std::filesystem::path outer = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), error);
  if (error || outer.empty()) return false;
  const auto [end, rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  // Everything of the folder's path matched, and something of the item's is left.
  return end == outer.end() && rest != inner.end() && !rest->empty();
}

UpdateActions::UpdateActions(Hooks hooks, UpdateActionsWindow& window)
    : hooks_(std::move(hooks)), window_(window), download_(hooks_.download, window) {
  if (!hooks_.probe) hooks_.probe = [](std::string key) { return realPackageProbe(std::move(key)); };
  // The release is looked up when the download is checked, and the check always reads the file
  // from disk.
  download_.verify = [this](const std::filesystem::path& file) -> base::Result<void> {
    const std::optional<ReleasePackage> current = release();
    if (!current) return base::Error("Downloaded file is invalid");
    return validate(file, *current, false);
  };
  download_.fileReceived = [this](const std::string& url, const std::filesystem::path& file) {
    downloaderFileReceived(url, file);
  };
  // Made once; it is started only by performUpdate.
  safeQuit_ = hooks_.download.makeTimer([this] { hooks_.platform.quit(0); });
}

std::optional<ReleasePackage> UpdateActions::release() const {
  // Derived anew on each call, so it always follows the release the window holds at that moment.
  const std::optional<feed::Json>& current = window_.currentRelease();
  if (!current) return std::nullopt;
  return releasePackage(*current);
}

void UpdateActions::setDownloadedFile(const std::optional<std::filesystem::path>& file) {
  mdownloadedFile = file;
  hooks_.settings->setLastDownloadedFile(file);
}

base::Result<void> UpdateActions::validate(const std::optional<std::filesystem::path>& file,
                                           const ReleasePackage& release, bool fromMemory) {
  // The probe is made fresh for the current fingerprint key on every check.
  const std::string key = hooks_.settings->packageFingerprintKey();
  const PackageProbe probe = hooks_.probe(key);
  // With fromMemory the memo may skip hashing a package already found genuine; otherwise the full
  // check runs.
  if (fromMemory) return memo_.validate(file, release, key, probe);
  return validateDownloadedFile(file, release, probe);
}

// On success the stored path becomes mdownloadedFile without being written back to settings; on
// any failure mdownloadedFile is left as it was.
bool UpdateActions::haveAlreadyDownloadThisFile() {
  const std::optional<ReleasePackage> current = release();
  const std::optional<std::filesystem::path> stored =
      hooks_.settings->lastDownloadedFile("YsUpdateEngineV9.haveAlreadyDownloadThisFile");
  if (!stored) {
    hooks_.log("YsUpdateEngineV9.haveAlreadyDownloadThisFile no path");
    return false;
  }
  if (!current) return false;
  if (const base::Result<void> genuine = validate(stored, *current, true); !genuine) {
    hooks_.log("YsUpdateEngineV9.haveAlreadyDownloadThisFile " + genuine.error().text());
    return false;
  }
  mdownloadedFile = stored;
  return true;
}

void UpdateActions::downloaderFileReceived(const std::string& url, const std::filesystem::path& file) {
  // The package is verified and in its place (PackageDownload).
  hooks_.log("Storing a reference to the download file");
  setDownloadedFile(file);
  hooks_.log("Appending Quarantine");
  // A failed mark is reported but does not undo the download, and the downloaded layout is still
  // shown.
  if (const base::Result<void> marked = hooks_.platform.quarantine(file, url); !marked) {
    hooks_.platform.msgBoxError(quarantineFailedTitle(file.filename().string()),
                                marked.error().text(), "YsUpdateEngineV9.downloader.FileReceived");
  }
  const std::optional<ReleasePackage> current = release();
  // If the release has gone meanwhile, the title gets an empty version.
  window_.showDownloadedLayout(downloadedTitle(current ? current->version : std::string()), downloadedSubtitle());
}

void UpdateActions::optionsButton_Change(std::string_view tag) {
  const OptionsAction action = optionsActionOf(tag);
  if (action == OptionsAction::none) return;
  // Preferences are the only action that needs no release.
  if (action == OptionsAction::preferences) return window_.showPreferences();
  const std::optional<ReleasePackage> current = release();
  if (!current) {
    hooks_.log("YsUpdateEngineV9.optionsButton.Change there is no release to act on.");
    return;
  }
  switch (action) {
    case OptionsAction::installNow: return updateNow(*current);
    case OptionsAction::downloadOrSave: return downloadOrSave(*current);
    case OptionsAction::ignore: return ignore(*current);
    default: return;
  }
}

void UpdateActions::updateNow(const ReleasePackage& current) {
  // A size of zero skips the disk check, since that road opens the web page anyway.
  const bool haveDownloaded = current.size != 0 && haveAlreadyDownloadThisFile();
  // Asked before the road is known, so the folder may be created even when the web page is opened.
  const std::optional<base::Result<std::filesystem::path>> folder =
      hooks_.downloadFolder(FolderCreation::CreateWhenMissing);
  // An error answer still counts as having a folder; that error is then shown below instead of
  // falling back to a chosen file.
  switch (updateNowRoad(current.size, haveDownloaded, folder.has_value())) {
    case UpdateNowRoad::openWebPage:
      // The address comes from the feed: only a secure web page is opened.
      if (!isSecureWebAddress(current.url)) {
        hooks_.platform.msgBoxError(kUnableToOpenPageTitle,
                                    quoted(current.url) + " is not a secure web address.", kLocation);
        return;
      }
      hooks_.platform.openWebPage(current.url);
      return;
    // haveDownloaded being true means haveAlreadyDownloadThisFile has just set mdownloadedFile.
    case UpdateNowRoad::installDownloaded: return performUpdate(*mdownloadedFile);
    case UpdateNowRoad::downloadToChosenFile: return downloadOrSave(current);
    case UpdateNowRoad::downloadToCache: break;
  }
  const base::Result<std::string> name = packageFileName(current.url);
  if (!name) return window_.displayError(kUnableToDownloadTitle, name.error().text());
  if (!*folder) return window_.displayError(kUnableToDownloadTitle, folder->error().text());
  // The lock is taken before the destination is examined and is handed on to the download.
  base::Result<std::optional<DownloadLock>> lock = takeDownloadLock();
  if (!lock) return window_.displayError(kUnableToDownloadTitle, lock.error().text());
  const std::filesystem::path destination = **folder / *name;
  // Another copy of the program may have downloaded and verified it meanwhile.
  if (validate(destination, current, false)) {
    setDownloadedFile(destination);
    return performUpdate(destination);
  }
  std::error_code ignored;
  // Whatever failed the check is removed before downloading; a failed removal is ignored.
  std::filesystem::remove(destination, ignored);
  startDownload(current, destination, std::move(*lock));
}

base::Result<std::optional<DownloadLock>> UpdateActions::takeDownloadLock() {
  const std::optional<base::Result<std::filesystem::path>> folder =
      hooks_.downloadFolder(FolderCreation::CreateWhenMissing);
  // Without a folder, or when the folder answer is an error, the download goes ahead with no lock.
  if (!folder || !*folder) return std::optional<DownloadLock>();
  base::Result<DownloadLock> lock = DownloadLock::take(**folder, hooks_.platform.appName());
  if (!lock) return lock.error();
  return std::optional<DownloadLock>(std::move(*lock));
}

void UpdateActions::startDownload(const ReleasePackage& current, const std::filesystem::path& destination,
                                  std::optional<DownloadLock> lock) {
  // An empty address is reported here, before download_ is asked to start.
  if (current.url.empty()) return window_.displayError(kUnableToDownloadTitle, "The release names no file.");
  download_.start(current, destination, std::move(lock));
}

void UpdateActions::downloadOrSave(const ReleasePackage& current) {
  const base::Result<std::string> name = packageFileName(current.url);
  if (!name) return window_.displayError(kUnableToDownloadTitle, name.error().text());
  const std::optional<std::filesystem::path> chosen =
      hooks_.platform.chooseSaveFile(*name, Pelkit::nameExtension(*name));
  if (!chosen) return;
  // Whatever lies in the chosen place (a link included, never written
  // through) stays as it is until a whole, verified package takes its place.
  if (!haveAlreadyDownloadThisFile()) {
    base::Result<std::optional<DownloadLock>> lock = takeDownloadLock();
    if (!lock) return window_.displayError(kUnableToDownloadTitle, lock.error().text());
    return startDownload(current, *chosen, std::move(*lock));
  }

  hooks_.log("YsUpdateEngineV9.optionsButton.Change moving file to " + chosen->string());
  // Otherwise the package already verified is moved to the chosen place instead of being
  // downloaded again.
  if (const base::Result<void> moved = moveOver(*mdownloadedFile, *chosen); !moved) {
    hooks_.platform.msgBoxError(unableToSaveTitle(chosen->filename().string()),
                                moved.error().text(), kLocation);
    return;
  }
  // The memo is dropped because the package has moved; the new path is stored and shown.
  memo_.forget();
  setDownloadedFile(*chosen);
  hooks_.platform.reveal(*chosen);
}

base::Result<void> UpdateActions::moveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  // One step on one volume: what lies at `to` (a link itself, not its
  // target) is replaced.
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (!error) return {};
  // Only a move across volumes falls through; any other error is reported with its system code.
  if (error != std::errc::cross_device_link) return base::Error::ofSystem(error.value());
  // Across volumes: a whole copy beside `to` takes its place, then the original goes.
  ReplacingFiles& files = *hooks_.download.files;
  const base::Result<std::filesystem::path> folder = files.replacementFolder(to);
  if (!folder) return folder.error();
  const std::filesystem::path copy = *folder / to.filename();
  // Without overwrite options this fails if a file of that name already waits in the replacement
  // folder.
  std::filesystem::copy_file(from, copy, error);
  base::Result<void> placed = error ? base::Error::ofSystem(error.value()) : files.replace(to, copy);
  if (!placed) {
    // On failure the replacement folder is removed and the original stays where it was.
    files.remove(*folder);
    return placed;
  }
  // An error while removing the original is ignored: once `to` holds the copy, the move counts as
  // done.
  std::filesystem::remove(from, error);
  return {};
}

void UpdateActions::ignore(const ReleasePackage& current) {
  // Fingerprints are compared without letter case; the release already ignored is un-ignored
  // without asking, announced again with its build date, and the pull-down is rebuilt.
  if (base::equals(hooks_.settings->ignoreUpdateID(), current.fingerprint, base::CaseSensitivity::Insensitive)) {
    hooks_.setUpdateAvailable(current.buildDate);
    hooks_.settings->setIgnoreUpdateID("");
    window_.rebuildOptionsButton();
    return;
  }
  const bool confirmed =
      hooks_.platform.confirm(kIgnoreQuestionTitle,
                              ignoreExplanation(hooks_.menuCaptionCheckForUpdates, hooks_.platform.appName()), "Ignore");
  if (!confirmed) return;
  hooks_.settings->setIgnoreUpdateID(current.fingerprint);
  // The blank value forgets the pending release, so the update is no longer announced.
  hooks_.setUpdateAvailable("");
}

void UpdateActions::buttonUpdateAction_Action(std::string_view caption) {
  // Captions are compared without letter case; Cancel stops the download, and any caption other
  // than Update is ignored.
  if (base::equals(caption, hooks_.captionCancel, base::CaseSensitivity::Insensitive)) return download_.cancel();
  if (!base::equals(caption, hooks_.captionUpdate, base::CaseSensitivity::Insensitive)) return;
  if (!mdownloadedFile) return;
  // Gone since it was verified (removed by hand, or by another copy of the
  // program): said so, rather than asked of the desktop as a file of no type.
  if (!isThere(*mdownloadedFile)) {
    return window_.displayError(kUnableToValidateTitle,
                                quoted(mdownloadedFile->string()) + " doesn't exist.");
  }
  // With the Option key down the package is only revealed, not installed.
  if (hooks_.platform.optionKeyDown()) return hooks_.platform.reveal(*mdownloadedFile);
  const std::string type = hooks_.platform.typeOf(*mdownloadedFile);
  // Installer packages go to performUpdate; any other type gets manual instructions, and the file
  // is revealed.
  if (isInstallerPackageType(type)) return performUpdate(*mdownloadedFile);
  const std::string appName = hooks_.platform.appName();
  hooks_.platform.inform(kManualInstallTitle,
                         manualInstallExplanation(appName, hooks_.platform.typeDescription(type),
                                                  mdownloadedFile->filename().string()));
  hooks_.platform.reveal(*mdownloadedFile);
}

base::Result<std::filesystem::path> UpdateActions::inDownloadFolder(const std::filesystem::path& package) {
  const std::optional<base::Result<std::filesystem::path>> folder =
      hooks_.downloadFolder(FolderCreation::CreateWhenMissing);
  if (!folder) return base::Error("There is no folder for downloaded updates.");
  if (!*folder) return folder->error();
  // The comparison is lexical, so links are not resolved when deciding whether a copy is needed.
  if (package.parent_path().lexically_normal() == folder->value().lexically_normal()) return package;
  // A package saved elsewhere could change after its check: the installer
  // gets a copy in the folder that only this user can write to.
  const std::filesystem::path copy = **folder / package.filename();
  std::error_code error;
  // A file of the same name in the folder is overwritten.
  std::filesystem::copy_file(package, copy, std::filesystem::copy_options::overwrite_existing, error);
  if (error) return base::Error("The package cannot be copied to the download folder: " + error.message());
  return copy;
}

void UpdateActions::performUpdate(const std::filesystem::path& package) {
  hooks_.log("YsUpdateEngineV9.performUpdate " + homeShortPath(package));
  const std::optional<ReleasePackage> current = release();
  if (!current) return;
  // From here on the path may be the copy, which is the file that gets checked and opened.
  const base::Result<std::filesystem::path> handed = inDownloadFolder(package);
  if (!handed) return window_.displayError(kUnableToValidateTitle, handed.error().text());
  // Checked again right before the hand-off, never from memory.
  if (const base::Result<void> genuine = validate(*handed, *current, false); !genuine) {
    return window_.displayError(kUnableToValidateTitle, genuine.error().text());
  }
  // On failure the error box suggests opening the file by hand, the file is revealed, and the
  // window stays open.
  if (const base::Result<void> opened = hooks_.platform.openWithDefaultHandler(*handed); !opened) {
    hooks_.platform.msgBoxError(unableToLaunchTitle(handed->filename().string()),
                                opened.error().text() +
                                    "\nThe desktop has prevented us from automatically launching this update file, "
                                    "please manually double click it to open it.",
                                "YsUpdateEngineV9.performUpdate");
    hooks_.platform.reveal(*handed);
    return;
  }
  window_.hideWindow();
  // The quit waits until this handler and the event that called it have returned.
  const auto quitSoon = [this] { safeQuit_->start(std::chrono::milliseconds(100), services::TimerRuns::Once); };
  // bringHandlerForward calls quitSoon once it is done; without it the quit is scheduled at once.
  if (hooks_.platform.bringHandlerForward) return hooks_.platform.bringHandlerForward(quitSoon);
  quitSoon();
}

bool UpdateActions::ownsItem(const std::filesystem::path& item) const {
  // ExistingOnly keeps this question from creating the folder.
  if (const std::optional<base::Result<std::filesystem::path>> folder =
          hooks_.downloadFolder(FolderCreation::ExistingOnly);
      folder && *folder) {
    if (liesInside(item, **folder)) return true;
  }
  const std::optional<std::filesystem::path> caches = hooks_.applicationCacheFolder();
  return caches && liesInside(item, *caches);
}

void UpdateActions::prefsResetCache_Action() {
  const std::optional<base::Result<std::filesystem::path>> folder =
      hooks_.downloadFolder(FolderCreation::ExistingOnly);
  // With the Option key down and an existing folder, the folder is only revealed and nothing is
  // reset.
  if (hooks_.platform.optionKeyDown() && folder && *folder) return hooks_.platform.reveal(**folder);

  (void)haveAlreadyDownloadThisFile();
  if (mdownloadedFile) {
    // A package the user saved to a place of their own stays there.
    if (isThere(*mdownloadedFile) && ownsItem(*mdownloadedFile)) (void)hooks_.platform.moveToTrash(*mdownloadedFile);
    memo_.forget();
    // The memory and the stored path are cleared even when the file was left in place.
    setDownloadedFile(std::nullopt);
  }
  // The feed is forgotten in memory before its file is looked up and trashed.
  window_.forgetFeed();
  if (const std::optional<std::filesystem::path> feedFile = window_.cachedFeedFile();
      feedFile && isThere(*feedFile) && ownsItem(*feedFile)) {
    (void)hooks_.platform.moveToTrash(*feedFile);
  }
  // The whole download folder goes last; every Trash result is ignored.
  if (folder && *folder && isThere(**folder)) (void)hooks_.platform.moveToTrash(**folder);
}

}  // namespace update
