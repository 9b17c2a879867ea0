#pragma once
// What a check needs of the update window it runs in. The window keeps one
// check's state (its mode, the running environment it checks against, the
// feed text and the chosen release) and hosts the feed synchroniser
// `fileSync`, whose events this class handles: the downloaded feed is
// accepted only with a good signature, and `complete` reads the cached feed
// into `updateData` and processes it. The engine runs a check with `run`,
// picks the release with `findMatchingRecord` and ends the check with
// `processUpdateData`; the window implements the presentation hooks below.

#include "CheckOutcome.h"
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
  std::string updateData;            // the feed text of the last check that succeeded; processed at once by the next run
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
  // The window closes (also when the program quits): the check in flight
  // ends, and the partial copy of a feed download with it.
  void windowClosing();

  // The release to offer from `updateData`, or none; the log gets every
  // step and a failure of the feed itself is shown with displayError.
  std::optional<nlohmann::ordered_json> findMatchingRecord();

  // The last step of every check: the release (with one retry on the
  // program's own architecture), remembered as pending unless ignored, and
  // exactly one ending through the hooks: closeSoon, showNoUpdates,
  // showUpdate, or the check's failure left standing on the status panel.
  void processUpdateData();

  // Presentation hooks, implemented by the window.
  //
  // The status panel's busy title (the caption comes from the engine).
  virtual void setProgressTitle(const std::string& title) = 0;
  // The status panel's busy state: wheel shown, caution image and the three
  // buttons hidden, the status panel selected, a layout pass.
  virtual void updateProgress() = 0;
  // The status panel's error state: title and message, caution image, the
  // three buttons, the status panel selected; logs
  // "YsUpdateEngineV9.displayError <title>; <message>". Does not show the window.
  virtual void displayError(const std::string& title, const std::string& message) = 0;
  // The status panel's result state with `title` ("No updates available at
  // this time"): message emptied, busy state, wheel hidden, the three
  // buttons shown, the title centred on the page panel, content height 200
  // (width kept, animated). Does not show the window.
  virtual void showNoUpdates(const std::string& title) = 0;
  // The update panel for a found release, in this order: the window shown
  // (showWhenReady), the application icon, `update.title` and
  // `update.subTitle`, the notes text area emptied and then rendered with
  // renderReleaseNotes(area, update.notes) (ReleaseNotesView.h), content size
  // 600 x 500 (animated), the update panel selected, the options pull-down
  // rebuilt for `currentUpdate` (already set when this is called).
  virtual void showUpdate(const UpdatePresentation& update) = 0;
  // Closes the window from the main loop shortly after the caller returns
  // (the one-shot safeClose timer), never inside this call.
  virtual void closeSoon() = 0;
  virtual void hide() = 0;
  virtual void showWhenReady() = 0;
  // Brings the window in front of the others and gives it the keyboard,
  // as it stands (a window without a way of its own shows itself).
  virtual void bringForward() { showWhenReady(); }
  // Whether a package downloads in the window: a check would take the
  // window from it while it goes on.
  virtual bool downloadRunning() const { return false; }

 private:
  void fileSyncComplete();
  // Whether a downloaded feed may replace the cached copy: only one whose
  // signature verifies.
  bool acceptDownloadedFeed(const std::filesystem::path& downloaded);

  YsUpdateEngineV9& engine_;
  DRAVFileSync fileSync_;
  // Whether the synchronisation of the running check failed (an error, or
  // a downloaded copy refused).
  bool syncFailed_ = false;
  // Whether the latest findMatchingRecord refused the feed itself.
  bool feedFailed_ = false;
};

}  // namespace update
