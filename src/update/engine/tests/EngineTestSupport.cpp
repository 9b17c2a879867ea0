/*
 * Builds the services an engine runs on in tests, and a window that records what the engine asks
 * of it. EngineWorld::services wires most services as lambdas over the world's own fields, so a
 * test changes the clock, the failure switches or the architecture on the world and the engine
 * sees the change on its next call. Those lambdas capture `this`, so the world must outlive any
 * engine made from its services. Every window made through makeWindow is a CheckWindow kept in
 * `windows`; it appends one text line per call to `calls` and wraps the synchroniser's completion
 * handler to count endings.
 */
#include "EngineTestSupport.h"

#include "services/MainLoopTimer.h"

#include <fstream>
#include <sstream>

namespace update::test {

CheckWindow::CheckWindow(YsUpdateEngineV9& engine) : UpdateWindow(engine) {
  // The running environment, as the update window takes it when it opens.
  buildDateTotalSeconds = static_cast<double>(engine.services().runningBuildDate().time_since_epoch().count());
  // Fixed system values, so which feed records fit does not depend on the machine running the
  // test.
  systemOperatingVersion = {10, 15, 7};
  systemCPUArchitecture = "x86_64";
  appBundleIdentifier = "com.tarnwick.skelby";
  // Copied once here, so a later change to engine.updateFileURLDefault does not reach this window.
  updateFileURL = engine.updateFileURLDefault;
  // Counts the synchronisations that ended, then handles the end as the
  // engine does.
  fileSync().complete = [this, engineComplete = fileSync().complete] {
    // Counted and recorded before the engine's own handler runs, so the record comes first
    // whatever that handler does next.
    ++completions;
    calls.push_back("complete");
    engineComplete();
  };
}

// Each override only appends "<call> <arguments>", with two texts joined by "; ", e.g.
// displayError("A", "B") gives "displayError A; B"; tests compare these lines.
void CheckWindow::setProgressTitle(const std::string& title) { calls.push_back("progressTitle " + title); }
void CheckWindow::updateProgress() { calls.push_back("updateProgress"); }
void CheckWindow::displayError(const std::string& title, const std::string& message) {
  calls.push_back("displayError " + title + "; " + message);
}
void CheckWindow::showNoUpdates(const std::string& title) { calls.push_back("showNoUpdates " + title); }
void CheckWindow::showUpdate(const UpdatePresentation& update) {
  calls.push_back("showUpdate " + update.title + "; " + update.subTitle);
  // The notes are kept apart because the recorded line holds only the title and subtitle.
  shownNotes = update.notes;
}
void CheckWindow::closeSoon() { calls.push_back("closeSoon"); }
void CheckWindow::hide() { calls.push_back("hide"); }
void CheckWindow::showWhenReady() { calls.push_back("showWhenReady"); }
void CheckWindow::bringForward() { calls.push_back("bringForward"); }

EngineWorld::EngineWorld(const std::filesystem::path& folder, HttpSocketFactory network,
                         std::shared_ptr<FileSyncStorage> fileStorage)
    : root(folder),
      caches(folder / "caches" / "com.tarnwick.skelby"),
      downloads(caches / "Updates"),
      trash(folder / "trash"),
      now(Pelkit::SQLDateTimeAtGMT("2024-05-20 12:00:00")),
      builtAt(Pelkit::SQLDateTimeAtGMT("2024-05-01 08:00:00")),
      sockets(std::move(network)),
      files(std::move(fileStorage)) {
  // Made up front because moveToTrash renames into this folder, and a rename into a missing folder
  // fails; the caches folder is made only when folderCaches asks for it.
  std::filesystem::create_directories(trash);
}

EngineServices EngineWorld::services() {
  EngineServices s;
  // Reads `now` at each call, so a test moves the clock by assigning world.now.
  s.now = [this] { return now; };
  s.settings = settings;
  s.runningBuildDate = [this] { return builtAt; };
  // A fixed time text keeps log entries the same whatever moment they record.
  s.timeText = [](Pelkit::Moment) { return std::string("10:00:00"); };
  s.announceUpdateAvailable = [this](bool available) { bus.push_back(available ? "true" : "false"); };
  s.debugLog = [this](const std::string& line) { debugLog.push_back(line); };
  s.moveToTrash = [this](const std::filesystem::path& item) -> base::Result<std::filesystem::path> {
    std::error_code error;
    std::filesystem::rename(item, trash / item.filename(), error);
    // A failed rename, such as a missing item, comes back as the error's message instead of a
    // path.
    if (error) return base::Error(error.message());
    return trash / item.filename();
  };
  s.cacheFolderLocation = [this] { return std::optional<std::filesystem::path>(downloads); };
  s.folderCaches = [this]() -> base::Result<std::filesystem::path> {
    // Lets a test make the caches folder fail with a fixed message without touching the disk.
    if (cachesFail) return base::Error("The folder \"caches\" couldn’t be made.");
    std::filesystem::create_directories(caches);
    return caches;
  };
  s.msgBoxError = [this](const std::string& message, const std::string& reason, const std::string& location) {
    messageBoxes.push_back(location + ": " + message + ". " + reason);
  };
  s.makeWindow = [this](YsUpdateEngineV9& engine) -> std::shared_ptr<UpdateWindow> {
    // With windowsAvailable false the engine gets no window at all.
    if (!windowsAvailable) return nullptr;
    windows.push_back(std::make_shared<CheckWindow>(engine));
    // Applies only to windows made after feedLimits is set.
    if (feedLimits) windows.back()->fileSync().limits = *feedLimits;
    return windows.back();
  };
  s.programArchitecture = [this] { return programArchitecture; };
  s.programVersionText = [] { return std::string("1.0 (100)"); };
  s.sockets = sockets;
  s.files = files;
  s.makeTimer = services::mainLoopTimers();
  s.loopMicroseconds = &services::mainLoopMicroseconds;
  return s;
}

std::vector<std::string> messagesOf(const YsUpdateEngineV9& engine) {
  std::vector<std::string> messages;
  // Keeps what follows the first double space, e.g. "T  Started." gives "Started."; later double
  // spaces stay in the message.
  for (const std::string& entry : engine.updateLog()) messages.push_back(entry.substr(entry.find("  ") + 2));
  return messages;
}

}  // namespace update::test
