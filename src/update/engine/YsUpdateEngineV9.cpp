/*
 * Implements the process-wide update engine: the shared instance, the log, the captions, the menu
 * item's handlers, the one update window (held weakly), the private download folder and the two
 * entry points. checkAtLaunch works in a fixed order: clear an unfinished download, settle a
 * pending release, then apply the schedule. checkNow runs the window's check and shows the window.
 * setUpdateAvailable stores the pending release's build date through the settings and announces
 * whether one exists.
 */
#include "YsUpdateEngineV9.h"

#include "EngineLog.h"
#include "base/FileURL.h"
#include "LaunchSchedule.h"
#include "UpdateWindow.h"
#include "base/Text.h"
#include "corvane/Exceptions.h"
#include "corvane/MenuItem.h"
#include "kit/AppInfo.h"
#include "kit/LocalizedText.h"
#include "update/install/DownloadRecord.h"

#include <unistd.h>

#include <stdexcept>

namespace update {
namespace {

constexpr char q = '"';

// Paths are compared after lexical normalisation and case-insensitively, with no link resolution,
// so "/A/b/../c" and "/a/c" count as the same folder.
bool sameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  return base::equals(a.lexically_normal().string(), b.lexically_normal().string(), base::CaseSensitivity::Insensitive);
}

}  // namespace

// services_ is declared before settings_, so it is built first and can be dereferenced for the
// store. The settings log through this engine's addToLog.
YsUpdateEngineV9::YsUpdateEngineV9(EngineServices services)
    : services_(std::move(services)),
      settings_(*services_.settings, [this](const std::string& message) { addToLog(message); }) {}

// Both handlers capture this, so they are cleared before the engine goes.
YsUpdateEngineV9::~YsUpdateEngineV9() {
  // The menu item may outlive the engine: its handlers must not.
  if (mmenuitem) {
    mmenuitem->Action = nullptr;
    mmenuitem->EnableMenu = nullptr;
  }
}

YsUpdateEngineV9& YsUpdateEngineV9::shared() {
  // Never destroyed: the application's menu item and windows refer to it until the end.
  static YsUpdateEngineV9* const engine = new YsUpdateEngineV9(systemEngineServices());
  return *engine;
}

void YsUpdateEngineV9::addToLog(std::string_view message) {
  mupdateLog.push_back(engineLogEntry(services_.timeText(services_.now()), message));
}

std::string YsUpdateEngineV9::kCaptionUpdate(std::string_view language) {
  return Pelkit::localizedText("YsUpdateEngineV9.kCaptionUpdate", "Update", language);
}

std::string YsUpdateEngineV9::kCaptionCancel(std::string_view language) {
  return Pelkit::localizedText("YsUpdateEngineV9.kCaptionCancel", "Cancel", language);
}

std::string YsUpdateEngineV9::kCaptionCheckingForUpdates(std::string_view language) {
  return Pelkit::localizedText("YsUpdateEngineV9.kCaptionCheckingForUpdates", "Checking for updates...", language);
}

std::string YsUpdateEngineV9::kMenuCaptionCheckForUpdates(std::string_view language) {
  return Pelkit::localizedText("YsUpdateEngineV9.kMenuCaptionCheckForUpdates", "Check for Updates...", language);
}

void YsUpdateEngineV9::setMenuitem(std::shared_ptr<crv::MenuItem> item) {
  // A null item raises before anything about the current item changes.
  if (!item) throw crv::NilObjectException("YsUpdateEngineV9.menuitem needs a menu item");
  mmenuitem = std::move(item);
  mmenuitem->setText(kMenuCaptionCheckForUpdates());
  mmenuitem->setAutoEnabled(false);
  mmenuitem->setEnabled(true);
  mmenuitem->Action = [this] { return menuItemAction(); };
  mmenuitem->EnableMenu = [this] { menuItemEnable(); };
}

bool YsUpdateEngineV9::menuItemAction() {
  checkNow();
  return true;
}

void YsUpdateEngineV9::menuItemEnable() {
  // Automatic enabling is off, so each enable pass turns the item on itself.
  if (mmenuitem) mmenuitem->setEnabled(true);
}

std::shared_ptr<UpdateWindow> YsUpdateEngineV9::sharedUpdateWindow() {
  // The engine holds only a weak reference: once every other owner lets go, the next call makes a
  // fresh window.
  if (std::shared_ptr<UpdateWindow> window = msharedUpdateWindow.lock()) return window;
  if (!services_.makeWindow) {
    services_.debugLog("YsUpdateEngineV9.sharedUpdateWindow there is no update window to check in.");
    return nullptr;
  }
  std::shared_ptr<UpdateWindow> window = services_.makeWindow(*this);
  msharedUpdateWindow = window;
  return window;
}

std::optional<std::filesystem::path> YsUpdateEngineV9::cacheFolder() {
  // Only a found folder is kept; an empty answer is asked for again on the next call.
  if (!mcacheFolder) mcacheFolder = services_.cacheFolderLocation();
  return mcacheFolder;
}

base::Result<std::filesystem::path> YsUpdateEngineV9::privateCacheFolder(FolderCreation creation) {
  const std::optional<std::filesystem::path> folder = cacheFolder();
  if (!folder) return base::Error("There is no folder for downloaded updates.");
  // The folder must be private to the current user id; any error from that check is passed on.
  if (base::Result<void> ready = ensurePrivateFolder(*folder, getuid(), creation); !ready) return ready.error();
  return *folder;
}

void YsUpdateEngineV9::checkNow() {
  const std::shared_ptr<UpdateWindow> window = sharedUpdateWindow();
  if (!window) return;
  // A window that is busy downloading is not re-run, only brought forward.
  if (window->downloadRunning()) {
    addToLog("YsUpdateEngineV9.checkNow a download is running: no check is started.");
    window->bringForward();
    return;
  }
  window->run();
  window->showWhenReady();
}

void YsUpdateEngineV9::setUpdateAvailable(const std::string& value) {
  addToLog("YsUpdateEngineV9.setUpdateAvailable " + value);
  settings_.storeUpdateAvailable(value);
  // A blank or whitespace-only value announces that no update is pending.
  mupdateAvailable = !base::trimWhitespace(value).empty();
  services_.announceUpdateAvailable(mupdateAvailable);
}

void YsUpdateEngineV9::checkAtLaunch() {
  clearUnfinishedDownload();
  std::string pending = settings_.updateAvailable();
  std::optional<Pelkit::Moment> pendingDate;
  if (!pending.empty()) {
    try {
      pendingDate = Pelkit::SQLDateTimeAtGMT(std::string_view(pending));
    } catch (const std::invalid_argument&) {
      // A pending date that cannot be read would stop every launch here: it goes.
      settings_.discard("YsUpdateEngineV9.checkAtLaunch", settingsKeys::kUpdateAvailable, pending,
                        "an SQL date and time");
      services_.debugLog("YsUpdateEngineV9.checkAtLaunch removed an unreadable pending update \"" + pending + "\"");
    }
  }

  if (pendingDate) {
    const Pelkit::Moment built = services_.runningBuildDate();
    // A pending date later than the running build's date is still worth offering. An equal or
    // earlier date means the build has caught up, and the value is forgotten further down.
    if (*pendingDate > built) {
      addToLog("YsUpdateEngineV9.checkAtLaunch this updateAvailable message is still valid.");
      // A pending release skips the schedule entirely: either a hidden check runs, or the state is
      // only announced.
      if (showIfUpdatesFoundWhileOnSilent) {
        if (const std::shared_ptr<UpdateWindow> window = sharedUpdateWindow()) {
          window->hide();
          window->run();
        }
      } else {
        mupdateAvailable = true;
        services_.announceUpdateAvailable(true);
      }
      return;
    }
    addToLog(std::string("YsUpdateEngineV9.checkAtLaunch update ") + q + pending + q + " is not valid compared to app " +
             q + Pelkit::SQLDateTimeAtGMT(built) + q + ".");
    setUpdateAvailable("");
    forgetDownloadedPackage();
  }

  const checkForUpdateFrequency frequency = settings_.frequency();
  // The last-check time is read only for frequencies that use it; never and everyLaunch pass no
  // time at all.
  const bool readsLastCheck =
      frequency != checkForUpdateFrequency::never && frequency != checkForUpdateFrequency::everyLaunch;
  const Pelkit::Moment now = services_.now();
  const ScheduleDecision decision =
      scheduledCheck(frequency, readsLastCheck ? settings_.lastUpdateCheck() : std::nullopt, now);
  if (!decision.log.empty()) addToLog(decision.log);
  if (decision.check == ScheduledCheck::skip) return;
  // Stamped before the address is looked at, whatever the check's outcome.
  if (decision.check == ScheduledCheck::runAndStamp) settings_.setLastUpdateCheck(now);

  // By this point the last-check stamp has already been written, even though no check runs.
  if (updateFileURLDefault.empty()) {
    services_.debugLog("YsUpdateEngineV9.checkAtLaunch NO update file URL specified.");
    return;
  }
  if (const std::shared_ptr<UpdateWindow> window = sharedUpdateWindow()) {
    window->hide();
    // Silent mode is set before run, so a check with nothing to show closes the window.
    window->mode = updateOperationModeValue::silent;
    window->run();
  }
}

// A download under way holds the lock and keeps its record beside it: a
// record found while the lock is free is what a killed program's download
// left, and goes with the folder it names. While another running copy holds
// the lock, its download may be the one recorded: nothing is touched.
void YsUpdateEngineV9::clearUnfinishedDownload() {
  if (!services_.files) return;
  // ExistingOnly leaves a missing folder uncreated.
  const base::Result<std::filesystem::path> folder = privateCacheFolder(FolderCreation::ExistingOnly);
  if (!folder) return;  // never made: no download has run
  // A failure here means another running copy holds the lock, so its download is left alone.
  const base::Result<DownloadLock> lock = DownloadLock::take(*folder, Pelkit::infoLocalizedAppName());
  if (!lock) {
    addToLog("YsUpdateEngineV9.checkAtLaunch leaves the downloads as they are: " + lock.error().text());
    return;
  }
  const ClearedDownload cleared = update::clearUnfinishedDownload(*lock, *services_.files);
  if (cleared.removed) {
    addToLog(std::string("YsUpdateEngineV9.checkAtLaunch removed what a download that did not end left: ") + q +
             cleared.removed->partialFolder.string() + q + ".");
  }
  // Told where the user looks and in the system's log, as an unreadable setting is.
  if (cleared.left) {
    const std::string line = "YsUpdateEngineV9.checkAtLaunch " + cleared.left->text();
    addToLog(line);
    services_.debugLog(line);
  }
}

// The package of a release the running build has caught up with goes to the
// Trash, when it lies in the engine's own download folder.
void YsUpdateEngineV9::forgetDownloadedPackage() {
  // The argument names the caller for any log line the settings write while reading.
  const std::optional<std::filesystem::path> file = settings_.lastDownloadedFile("YsUpdateEngineV9.checkAtLaunch");
  addToLog(std::string("YsUpdateEngineV9.checkAtLaunch lastDownloadedFile: ") + q +
           (file ? base::fileURLText(*file) : std::string()) + q + ".");
  if (!file) return;
  std::error_code error;
  // A missing file, or one whose existence cannot be determined, is left alone.
  if (!std::filesystem::exists(*file, error)) return;
  const base::Result<std::filesystem::path> folder = privateCacheFolder(FolderCreation::ExistingOnly);
  // Only a file lying directly in the private download folder, compared with sameFolder, is moved
  // to the Trash.
  if (!folder || !sameFolder(file->parent_path(), *folder)) return;
  const std::string name = file->filename().string();
  // The outcome of the move is logged either way, by file name.
  if (const base::Result<std::filesystem::path> trashed = services_.moveToTrash(*file); !trashed) {
    addToLog(std::string("YsUpdateEngineV9.checkAtLaunch failed to remove ") + q + name + q + ", error: " +
             trashed.error().text());
  } else {
    addToLog(std::string("YsUpdateEngineV9.checkAtLaunch removed ") + q + name + q + ".");
  }
}

}  // namespace update
