// Skelby's entry point: checks that it can reach its display and read the
// display layout, then builds the application object and runs its loop.
#include "BuildStamp.h"
#include "corvane/QuitSignals.h"
#include "corvane/TopLevelGuard.h"
#include "shell/App.h"
#include "shell/MainMenuBar.h"
#include "calibration/CalibrationSheets.h"
#include "kit/SettingsFailures.h"
#include "mailinglist/joinMailingListWindow.h"
#include "preferences/preferencesWindow.h"
#include "update/install/PackageDownload.h"
#include "update/engine/YsUpdateEngineV9.h"
#include "update/window/YsUpdateEngineV9Window.h"
#include "corvane/HTTPSocket.h"
#include "corvane/NativeLog.h"
#include "macos/ApplicationDefaultsDomain.h"
#include "macos/BundleProcessName.h"
#include "macos/DisplayLayout.h"
#include "macos/Displays.h"
#include "macos/DamagedSettings.h"
#include "macos/GNUstepSettingsLock.h"
#include "macos/ImplausibleGNUstepSettings.h"
#include "macos/LaunchWithoutSettingsLock.h"
#include "macos/LaunchXConnection.h"
#include "macos/LostXConnection.h"
#include "macos/MissingFoundation.h"
#include "macos/NotificationServerLaunch.h"
#include "macos/ServiceSockets.h"
#include "macos/SettingsFileGuard.h"
#include "macos/SettingsFolderLock.h"
#include "macos/UserDefaultsPersistence.h"
#include "macos/ViewAnimation.h"
#include "objc/Ref.h"
#include "objc/ns/PropertyList.h"
#include "objc/ns/UserDefaults.h"
#include "corvane/SystemLog.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <exception>
#include <utility>

namespace {

crv::VersionInfo versionData() {
  crv::VersionInfo version;
  version.majorVersion = 1;
  version.minorVersion = 0;
  version.bugVersion = 0;
  version.nonReleaseVersion = 10;
  version.stageCode = 3;
  version.versionText = "1.0";
  version.copyright = "Copyright 2026 Tarnwick Co., Ltd. All rights reserved.";
  version.packageInfo = "";
  return version;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any class has its method table: a method added to NSObject later
  // makes the runtime rebuild the table of every class in use (a few ms of
  // the launch).
  macos::installMissingFoundation();
  // Before GNUstep reads its environment: in a temporary folder it cannot
  // use (missing, read-only, of too long a name) it could not reach its
  // notification server, and would stop.
  const std::optional<std::string> movedServiceSockets = macos::keepServiceSocketsReachable(argc, argv);
  // Termination signals are for the main loop alone: blocked before GLib or
  // dconf start a thread, every thread inherits the block.
  crv::blockQuitSignals();
  // NSLog's lines, the launch line and GNUstep's warnings, go to the system
  // log, not to the terminal of a user who started the program there.
  const crv::NativeLogToSystemLog nativeLog;
  if (movedServiceSockets) crv::systemDebugLog(*movedServiceSockets);
  // GNUstep aborts with a back-trace when it cannot reach the X server, so the
  // display is tried first and a missing one reported in one line; the
  // connection serves the program's other questions of its own.
  if (macos::launchXConnection() == nullptr) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "Skelby: cannot open the X display %s; Skelby needs a graphical session to run.\n",
                 name != nullptr && *name != '\0' ? name : "(DISPLAY is not set)");
    return 1;
  }
  // A desktop session that ends under the program ends it too: its settings
  // written, one line said, no crash on the way out.
  macos::endOnLostXConnection("Skelby", [] {
    objc::AutoreleasePool pool;
    ns::UserDefaults::standard().synchronize();
  });
  objc::AutoreleasePool pool;
  const std::filesystem::path settingsFolder = ns::userDefaultsFolder();
  const std::filesystem::path settingsFile = settingsFolder / (std::string(SKELBY_BUNDLE_IDENTIFIER) + ".plist");
  const auto log = [](const std::string& line) { crv::systemDebugLog(line); };
  // Before anything makes GNUstep's settings store: GNUstep takes its own
  // lock only under the settings folder's, and never breaks a live copy's.
  macos::GNUstepSettingsLockHooks gnustepLock{.log = log};
  // End-to-end tests stop a copy there, as Ctrl+Z in its terminal does.
  if (const char* stop = std::getenv("SKELBY_TEST_STOP_HOLDING_SETTINGS_LOCKS"); stop != nullptr && *stop == '1') {
    gnustepLock.holdingBoth = [] { ::raise(SIGSTOP); };
  }
  macos::takeGNUstepSettingsLockUnderFolderLock(settingsFolder, std::move(gnustepLock));
  // GNUstep's notification server reads the settings under GNUstep's lock
  // as it starts: it is started only where it waits on no other copy.
  macos::startNotificationServerUnderFolderLock(settingsFolder, log);
  // Another copy launched at the same moment looks at the settings file
  // first, or after this one: it finds the repair done, never half made. One
  // that holds the lock longer than the wait (a very large file, stopped,
  // hung) holds up no launch: this copy starts on what it can read of the
  // settings, writes nothing over them, and writes once the lock is free.
  macos::SettingsFolderLock settingsLock =
      macos::SettingsFolderLock::take(settingsFolder, macos::kSettingsFolderLockWait, &crv::takeQuitSignalWithin);
  if (!settingsLock.why().empty()) crv::systemDebugLog(settingsLock.why());
  // Asked to quit while waiting: nothing was read nor written yet.
  if (settingsLock.state() == macos::SettingsFolderLock::State::Quit) return 0;
  const bool lookForDamage = settingsLock.state() != macos::SettingsFolderLock::State::Busy;
  // A settings file that GNUstep's parser could not survive is kept aside
  // before anything reads it.
  macos::SettingsRecovery settingsRecovery =
      macos::setAsideSettingsFileBeyondParsing(settingsFolder, SKELBY_BUNDLE_IDENTIFIER, std::time(nullptr));
  // Before anything reads a setting: the settings live in the domain of the
  // bundle identifier, where the defaults tool finds them.
  if (macos::useApplicationDefaultsDomain(SKELBY_BUNDLE_IDENTIFIER) != SKELBY_BUNDLE_IDENTIFIER) {
    std::fprintf(stderr, "Skelby: the settings are kept under the process name instead of %s\n", SKELBY_BUNDLE_IDENTIFIER);
  }
  // Started through a link of another name, the program is still called by
  // its bundle's name: in its menu, on its icon and in its windows' class.
  macos::nameProcessAfterBundle();
  // Past the wait: the settings as the repair would keep them, read
  // without writing anything; written once the lock is free.
  if (!lookForDamage) macos::startWithoutTheSettingsLock(settingsFolder, SKELBY_BUNDLE_IDENTIFIER, log);
  // A write of the settings that a kill cut short may hold the only whole
  // copy of them: it takes the place of a missing or damaged settings file.
  if (settingsRecovery && lookForDamage) {
    settingsRecovery = macos::finishCutShortSettingsWrite(settingsFolder, SKELBY_BUNDLE_IDENTIFIER, std::time(nullptr),
                                                          *settingsRecovery, log);
  }
  // The temporary files of its other unfinished writes would stay beside the
  // settings for good.
  if (const auto cleared = lookForDamage ? macos::clearStaleSettingsWrites(settingsFolder) : std::nullopt) {
    crv::systemDebugLog(*cleared);
  }
  // GNUstep's own settings that a user stored in the program's domain with a
  // value that would stop the launch are not used.
  macos::setAsideImplausibleGNUstepSettings(log);
  // A settings file that no longer reads as settings is kept aside, with
  // what could be read of it carried over, before the first write replaces it;
  // one that cannot be read is left as it is, and nothing is written over it.
  if (settingsRecovery && !*settingsRecovery && lookForDamage) {
    settingsRecovery = macos::repairDamagedSettingsFile(settingsFolder, SKELBY_BUNDLE_IDENTIFIER, std::time(nullptr));
  }
  // GNUstep holds the settings the launch gave it (a repair's, a write's that
  // was cut short) as changes of this copy's, and its next write would put
  // every one of them over what another copy changed meanwhile. They are on
  // disk already: synchronized now, under the lock, they count as read, and
  // this copy writes only what it changes.
  if (settingsRecovery && lookForDamage) ns::UserDefaults::standard().synchronize();
  settingsLock.release();
  if (!settingsRecovery) macos::leaveSettingsFileAlone();
  // The same, while the program runs: before any later write or read of it.
  macos::guardSettingsFile(settingsFolder, SKELBY_BUNDLE_IDENTIFIER, Pelkit::settingsFileEventsShown(settingsFile));
  // A settings write that fails is shown to the user, not only logged.
  Pelkit::showSettingsWriteFailures();
  try {
    macos::installDisplayServices();
  } catch (const macos::DisplayLayoutError& error) {
    std::fprintf(stderr, "Skelby: %s\n", error.what());
    return 1;
  }
  // Animated view changes and their timing functions exist before anything
  // looks their classes up; a failing completion handler is reported like
  // any other failure that no code caught.
  macos::installViewAnimation();
  macos::setViewAnimationFailureHandler([](std::exception_ptr failure) { crv::reportUnhandledException(failure); });

  FileTypeGroup1::declareFileTypes();
  // The update engine compares the releases in its feed with this build.
  update::YsUpdateEngineV9::shared().services().runningBuildDate = [] {
    return Pelkit::Moment{std::chrono::seconds{skelby::buildTime()}};
  };
  // Every check runs in the update window.
  update::YsUpdateEngineV9::shared().services().makeWindow = [](update::YsUpdateEngineV9& engine) {
    return std::static_pointer_cast<update::UpdateWindow>(update::window::YsUpdateEngineV9Window::make(engine));
  };
  // End-to-end tests serve the feed from 127.0.0.1 with an authority they
  // make; only the environment the program is started with can name it, and
  // it is trusted for servers on this computer alone.
  if (const char* authorities = std::getenv("SKELBY_TEST_TRUSTED_CERTIFICATES"); authorities && *authorities) {
    crv::HTTPSocket::setLoopbackTestCertificates(authorities);
  }
  // They also shorten how long a package download from such a server may
  // stall, never lengthen it.
  if (const char* limit = std::getenv("SKELBY_TEST_PACKAGE_STALL_MS"); limit != nullptr) {
    if (const auto stall = update::packageStallLimitOf(limit)) {
      update::YsUpdateEngineV9::shared().services().packageStallLimit = *stall;
    }
  }
  App app;
  app.version = versionData();
  app.registerMenuHandlers();
  // The preferences window's Custom tile and calibrate button open the sizing sheets.
  const preferences::preferencesWindow::Hooks preferenceSheets{
      calibration::showCustomSizeEditor,
      [](crv::Window& parent, const std::shared_ptr<TKScreenInfo>& screen) {
        calibration::showScreenCalibration(parent, screen);
      },
  };
  app.setPreferencesPresenter(
      [preferenceSheets] { preferences::preferencesWindow::instance(preferenceSheets)->Show(); });
  using mailinglist::joinMailingListWindow;
  app.setMailingListInvitation({
      [](std::int64_t interval) { return joinMailingListWindow::shouldShow(interval); },
      [] { joinMailingListWindow::instance()->Show(); },
      [] {
        joinMailingListWindow::instance()->setDontAskAgainVisible(false);
        joinMailingListWindow::instance()->Show();
      },
  });
  // Open gives the menu bar to the running native application, which its
  // native menus need.
  app.Open = [&settingsRecovery, &settingsFile, open = std::move(app.Open)] {
    open();
    // A change from here on is the user's: one that cannot be written as the
    // program ends is told.
    macos::noteSettingsAsLaunched();
    Pelkit::showSettingsRecovery(settingsRecovery, settingsFile);
  };
  return app.run();
}
