#pragma once
// An engine on services a test controls: a clock that moves only when told,
// settings in memory, the bus, the debug log, the Trash and the error box
// written down, folders in the test's own folder, and a stand-in update
// window that writes down every call the engine makes of it.

#include "MemorySettings.h"
#include "update/engine/UpdateWindow.h"
#include "update/engine/YsUpdateEngineV9.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace update::test {

class CheckWindow : public UpdateWindow {
 public:
  explicit CheckWindow(YsUpdateEngineV9& engine);

  void setProgressTitle(const std::string& title) override;
  void updateProgress() override;
  void displayError(const std::string& title, const std::string& message) override;
  void showNoUpdates(const std::string& title) override;
  void showUpdate(const UpdatePresentation& update) override;
  void closeSoon() override;
  void hide() override;
  void showWhenReady() override;
  void bringForward() override;
  bool downloadRunning() const override { return downloading; }

  std::vector<std::string> calls;
  bool downloading = false;
  int completions = 0;
  std::string shownNotes;  // the notes of the latest update panel
};

struct EngineWorld {
  // `root`: a folder of the test's own; `sockets`: the network the checks use.
  EngineWorld(const std::filesystem::path& root, HttpSocketFactory sockets, std::shared_ptr<FileSyncStorage> files);

  EngineServices services();

  std::filesystem::path root;
  std::filesystem::path caches;         // the application's folder in the Caches folder
  std::filesystem::path downloads;      // the engine's download folder
  std::filesystem::path trash;
  Pelkit::Moment now;
  Pelkit::Moment builtAt;
  std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
  std::vector<std::string> bus;         // "true" or "false" per announcement
  std::vector<std::string> debugLog;
  std::vector<std::string> messageBoxes;
  bool cachesFail = false;
  bool windowsAvailable = true;
  std::string programArchitecture = "x86_64";
  // The bounds of the feed's transfers in new windows, shortened by tests.
  std::optional<TransferLimits> feedLimits;
  std::vector<std::shared_ptr<CheckWindow>> windows;  // every window made, kept alive here
  HttpSocketFactory sockets;
  std::shared_ptr<FileSyncStorage> files;
};

// The engine's log without the entries' time texts.
std::vector<std::string> messagesOf(const YsUpdateEngineV9& engine);

}  // namespace update::test
