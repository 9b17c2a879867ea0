#pragma once
// What a check needs of the update window it runs in. The window keeps one
// check's state (its mode, the running environment it checks against, the
// feed text and the chosen release), hosts the feed synchroniser `fileSync`,
// and shows what the engine finds through the operations below. The engine
// runs a check with `run` and picks the release with `findMatchingRecord`;
// the window implements the rest, and handles fileSync's events (reading the
// cached feed into `updateData` on `complete`, then `processUpdateData`).

#include "DRAVFileSync.h"
#include "UpdateEngineTypes.h"
#include "bridge/OperatingSystemVersion.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace update {

class YsUpdateEngineV9;

class UpdateWindow {
 public:
  explicit UpdateWindow(YsUpdateEngineV9& engine);
  UpdateWindow(const UpdateWindow&) = delete;
  UpdateWindow& operator=(const UpdateWindow&) = delete;
  virtual ~UpdateWindow();

  // One check's state. The window fills the environment when it opens.
  updateOperationModeValue mode = updateOperationModeValue::interactive;
  double buildDateTotalSeconds = 0;  // the running build's date, seconds since 1970 (GMT)
  std::string updateData;            // the feed file's text as last read; processed at once by the next run
  std::string systemCPUArchitecture;
  Foundation::NSOperatingSystemVersion systemOperatingVersion;
  std::string updateFileURL;
  std::string appBundleIdentifier;
  std::optional<nlohmann::ordered_json> currentUpdate;  // the release the last check chose

  DRAVFileSync& fileSync() { return fileSync_; }
  YsUpdateEngineV9& engine() { return engine_; }

  // Starts a check: the busy status, the signing key handed to fileSync,
  // then the feed text at hand processed at once, or the feed synchronised
  // into the application's Caches folder.
  virtual void run();

  // The release to offer from `updateData`, or none; the log gets every
  // step and a failure of the feed itself is shown with displayError.
  std::optional<nlohmann::ordered_json> findMatchingRecord();

  // Presentation, by the window.
  virtual void setProgressTitle(const std::string& title) = 0;
  // The status panel's busy state.
  virtual void updateProgress() = 0;
  // The status panel's error state (which also logs it).
  virtual void displayError(const std::string& title, const std::string& message) = 0;
  // The last step of every check: the release from findMatchingRecord, shown or not.
  virtual void processUpdateData() = 0;
  virtual void hide() = 0;
  virtual void showWhenReady() = 0;

 private:
  YsUpdateEngineV9& engine_;
  DRAVFileSync fileSync_;
};

}  // namespace update
