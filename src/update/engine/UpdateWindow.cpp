/*
 * Runs one update check inside a window. `run` either processes feed text the window already
 * holds, or has `fileSync_` download the feed into the cache folder. The `validateFile` hook lets
 * a downloaded copy in only when its signature verifies, and `complete` reads the cached copy into
 * `updateData` and processes it. `processUpdateData` picks a release through `findMatchingRecord`,
 * turns the findings into a `CheckOutcome` and ends through one presentation hook. `syncFailed_`
 * and `feedFailed_` carry failure from the callbacks to that last step: `run` resets the first,
 * and each `findMatchingRecord` sets the second.
 */
#include "UpdateWindow.h"

#include "update/install/DownloadTexts.h"
#include "update/install/FeedFields.h"
#include "FeedMatching.h"
#include "YsUpdateEngineV9.h"
#include "base/Text.h"


namespace update {

UpdateWindow::UpdateWindow(YsUpdateEngineV9& engine)
    : engine_(engine), fileSync_(engine.services().sockets, engine.services().files) {
  // Fires when synchronisation ends; fileSyncComplete then reads whatever copy the cache holds.
  fileSync_.complete = [this] { fileSyncComplete(); };
  fileSync_.connectionChanged = [this] {
    engine_.addToLog(std::string("YsUpdateEngineV9.fileSync.connectionChanged isConnected: ") +
                     (fileSync_.isConnected() ? "YES" : "NO"));
  };
  // Setting syncFailed_ here has two effects: fileSyncComplete does not stack its own "Local file
  // doesn't exist" error on this one, and processUpdateData counts the check as failed. The folder
  // named in the message is the cache file's folder, or an empty path while no local file is set.
  fileSync_.Error = [this](const TransferFailure& failure) {
    syncFailed_ = true;
    engine_.addToLog("YsUpdateEngineV9.fileSync.Error " + std::to_string(failure.number) + " " + failure.reason);
    const std::filesystem::path folder = fileSync_.localFile ? fileSync_.localFile->parent_path() : std::filesystem::path();
    displayError("Unable to check for new version", socketFailureText(failure, fileSync_.limits, folder));
  };
  fileSync_.updatingLocalContent = [this] { engine_.addToLog("YsUpdateEngineV9.fileSync.updatingLocalContent"); };
  // Answers whether the freshly downloaded copy may replace the cached one.
  fileSync_.validateFile = [this](const std::filesystem::path& downloaded) { return acceptDownloadedFeed(downloaded); };
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::windowClosing() { fileSync_.flushCache(); }

void UpdateWindow::run() {
  // Reset at each start so that an earlier check's failure does not mark this one failed.
  syncFailed_ = false;
  setProgressTitle(YsUpdateEngineV9::kCaptionCheckingForUpdates());
  updateProgress();
  const std::string& key = engine_.signingPublicKey;
  // The hexadecimal key text is handed over as its raw characters, copied on each run, so a key
  // set after the window was made still applies.
  fileSync_.signingPublicKey = Bytes(key.begin(), key.end());

  // Text left by an earlier successful check is processed without any network access;
  // processUpdateData clears it after a failed check, so a failed feed is never reused here.
  if (!updateData.empty()) {
    engine_.addToLog("YsUpdateEngineV9.run processing passed update data.");
    processUpdateData();
    return;
  }
  if (updateFileURL.empty()) {
    displayError("Unable to check for upates", "No URL specified for the remote update file.");
    return;
  }
  fileSync_.flushCache();
  fileSync_.URL = updateFileURL;

  const std::size_t slash = updateFileURL.rfind('/');
  const std::string name = slash == std::string::npos ? updateFileURL : updateFileURL.substr(slash + 1);
  // An address that ends without a file name would name the folder itself.
  if (name.empty() || name == "." || name == "..") {
    displayError("Unable to check for upates", "The remote update file's address names no file.");
    return;
  }
  // This failure goes to a message box rather than displayError, so the status panel stays in the
  // busy state set above.
  const base::Result<std::filesystem::path> folder = engine_.services().folderCaches();
  if (!folder) {
    engine_.services().msgBoxError("Unable to perform check as we cannot access our own cache folder",
                                   folder.error().text(), "YsUpdateEngineV9.run");
    return;
  }
  // The local copy is "<caches>/<name>"; the check continues in the complete or Error callback.
  fileSync_.syncWithFile(*folder / name);
}

void UpdateWindow::fileSyncComplete() {
  engine_.addToLog("YsUpdateEngineV9.fileSync.complete");
  FileSyncStorage& files = *engine_.services().files;
  if (!fileSync_.localFile || !files.exists(*fileSync_.localFile)) {
    // A refused or failed download with no copy at hand keeps its own error.
    if (!syncFailed_) displayError("Failed to receive update data", "Local file doesn't exist");
    return;
  }
  // The read is capped at kFeedMaxBytes. On failure the check ends here with its error, without
  // processUpdateData.
  const base::Result<Bytes> content = files.read(*fileSync_.localFile, kFeedMaxBytes);
  if (!content) {
    syncFailed_ = true;
    displayError("Failed to read update data file", content.error().text());
    return;
  }
  updateData.assign(content->begin(), content->end());
  processUpdateData();
}

bool UpdateWindow::acceptDownloadedFeed(const std::filesystem::path& downloaded) {
  // A copy that does not verify never takes the place of the good one.
  const base::Result<Bytes> data = engine_.services().files->read(downloaded, kFeedMaxBytes);
  Bytes content;
  std::string reason;
  if (!data) {
    reason = data.error().text();
  } else if (fileSync_.validateSignedData(*data, content, reason)) {
    return true;
  }
  // fileSyncComplete may still process the older cached copy afterwards, but this flag makes
  // processUpdateData treat the check as failed and drop updateData.
  syncFailed_ = true;
  engine_.addToLog("YsUpdateEngineV9.fileSync.validateFile the downloaded feed is refused; the copy at hand is kept.");
  displayError("Failed to validate update data", reason);
  return false;
}

std::optional<nlohmann::ordered_json> UpdateWindow::findMatchingRecord() {
  FeedMatchInputs inputs;
  // Matching verifies the feed's signature itself, with the key already handed to fileSync.
  inputs.validateSignedData = [this](const Bytes& data, Bytes& content, std::string& message) {
    return fileSync_.validateSignedData(data, content, message);
  };
  inputs.appBundleIdentifier = appBundleIdentifier;
  inputs.systemCPUArchitecture = systemCPUArchitecture;
  inputs.systemOperatingVersion = systemOperatingVersion;
  inputs.buildDateTotalSeconds = buildDateTotalSeconds;
  inputs.mode = mode;
  inputs.showPrereleases = engine_.showPrereleases();
  inputs.ignoreUpdateID = engine_.ignoreUpdateID();
  inputs.now = engine_.services().now();
  FeedMatch match = update::findMatchingRecord(updateData, inputs);
  for (const std::string& line : match.log) engine_.addToLog(line);
  // Reflects only the latest call, so the architecture retry replaces the first call's verdict.
  feedFailed_ = match.error.has_value();
  if (match.error) displayError(match.error->title, match.error->message);
  return std::move(match.release);
}

void UpdateWindow::processUpdateData() {
  currentUpdate = findMatchingRecord();
  if (!currentUpdate) {
    const std::string program =
        engine_.services().programArchitecture ? engine_.services().programArchitecture() : systemCPUArchitecture;
    if (const auto retry = architectureRetryLog(systemCPUArchitecture, program, feedFailed_)) {
      engine_.addToLog(*retry);
      // The retried architecture stays in the window for later checks.
      systemCPUArchitecture = program;
      currentUpdate = findMatchingRecord();
    }
  }

  CheckFindings findings;
  findings.releaseFound = currentUpdate.has_value();
  findings.failed = syncFailed_ || feedFailed_;
  findings.mode = mode;
  findings.showIfUpdatesFoundWhileOnSilent = engine_.showIfUpdatesFoundWhileOnSilent;
  std::string identity;
  if (currentUpdate) {
    // The "h" member is compared case-insensitively with the ignored ID, so "ABC" matches a stored
    // "abc". An empty ignored ID never matches.
    if (const auto* h = feed::member(*currentUpdate, "h")) identity = feed::displayText(*h);
    const std::string ignored = engine_.ignoreUpdateID();
    findings.ignored = !ignored.empty() && base::equals(identity, ignored, base::CaseSensitivity::Insensitive);
  }
  const CheckOutcome outcome = checkOutcome(findings);
  // A failed check read an old copy or a refused feed, which is no answer of
  // the server's: the next check in this window asks the server again rather
  // than taking this text for one.
  if (findings.failed) updateData.clear();

  if (outcome.storePending) {
    const auto* built = feed::member(*currentUpdate, "b");
    // A release without "b" stores an empty value, which setUpdateAvailable treats as no pending
    // release.
    engine_.setUpdateAvailable(built != nullptr ? feed::displayText(*built) : std::string());
  }
  if (!outcome.logLine.empty()) engine_.addToLog(outcome.logLine);
  switch (outcome.ending) {
    case CheckEnding::closeSilently:
      closeSoon();
      break;
    case CheckEnding::noUpdates:
      showNoUpdates(std::string(kNoUpdatesTitle));
      break;
    // displayError has already put the failure on the status panel.
    case CheckEnding::failureStands:
      break;
    case CheckEnding::showUpdate: {
      const std::string version =
          engine_.services().programVersionText ? engine_.services().programVersionText() : std::string();
      showUpdate(updatePresentation(*currentUpdate, version));
      break;
    }
  }
}

}  // namespace update
