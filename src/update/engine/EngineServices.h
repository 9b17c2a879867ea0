#pragma once
// What the update engine asks of the world: the clock, its stored settings,
// the running build's date, the log's time text, the notification bus, the
// system debug log, the Trash, its folders, the error box, the update window
// and the network. The program's are systemEngineServices(); tests hand in
// their own, so that the schedule and every check run without waiting,
// without a display and without leaving the loopback address.

#include "EngineSettings.h"
#include "FileSyncStorage.h"
#include "update/install/HttpSocket.h"
#include "update/install/PackageDownload.h"
#include "base/Result.h"
#include "kit/DateFormatting.h"
#include "services/LoopTimer.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace update {

class UpdateWindow;
class YsUpdateEngineV9;

struct EngineServices {
  std::function<Pelkit::Moment()> now;
  std::shared_ptr<EngineSettingsStore> settings;
  // When the running program was built (this system keeps no creation date
  // of the executable file).
  std::function<Pelkit::Moment()> runningBuildDate;
  // The long time text that begins every log entry.
  std::function<std::string(Pelkit::Moment)> timeText;
  // Posts "YsUpdateEngineV9.updateAvailable" with the state on the bus.
  std::function<void(bool available)> announceUpdateAvailable;
  std::function<void(const std::string& line)> debugLog;
  std::function<base::Result<std::filesystem::path>(const std::filesystem::path& item)> moveToTrash;
  // Where downloaded packages go (the folder is not made here); none when
  // the program has no such place.
  std::function<std::optional<std::filesystem::path>()> cacheFolderLocation;
  // The application's own folder in the user's Caches folder, made when missing.
  std::function<base::Result<std::filesystem::path>()> folderCaches;
  // The kit's error box: message, reason, location.
  std::function<void(const std::string&, const std::string&, const std::string&)> msgBoxError;
  // A new, hidden update window; none while the program has no window to give.
  std::function<std::shared_ptr<UpdateWindow>(YsUpdateEngineV9& engine)> makeWindow;
  // The program's own architecture, short name ("x86_64", with "*t" when
  // it runs translated), for the retry of a check that found nothing.
  std::function<std::string()> programArchitecture;
  // The running program's "<version> (<build>)" for the update panel.
  std::function<std::string()> programVersionText;
  HttpSocketFactory sockets;
  std::shared_ptr<FileSyncStorage> files;
  // Timers on the main loop (the download's progress, the deferred quit),
  // and the clock they keep, in microseconds.
  services::TimerFactory makeTimer;
  std::function<double()> loopMicroseconds;
  // A shorter span over which a package download must make progress (see
  // packageStallLimitOf).
  std::chrono::milliseconds packageStallLimit = kPackageStallLimit;
};

// The program's services. Its running build date is the executable file's
// modification time until the application hands over the time it was built.
EngineServices systemEngineServices();

}  // namespace update
