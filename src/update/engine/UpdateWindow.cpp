#include "UpdateWindow.h"

#include "FeedMatching.h"
#include "YsUpdateEngineV9.h"

namespace update {

UpdateWindow::UpdateWindow(YsUpdateEngineV9& engine)
    : engine_(engine), fileSync_(engine.services().sockets, engine.services().files) {}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::run() {
  setProgressTitle(YsUpdateEngineV9::kCaptionCheckingForUpdates());
  updateProgress();
  const std::string& key = engine_.signingPublicKey;
  fileSync_.signingPublicKey = Bytes(key.begin(), key.end());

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
  const base::Result<std::filesystem::path> folder = engine_.services().folderCaches();
  if (!folder) {
    engine_.services().msgBoxError("Unable to perform check as we cannot access our own cache folder",
                                   folder.error().text(), "YsUpdateEngineV9.run");
    return;
  }
  fileSync_.syncWithFile(*folder / name);
}

std::optional<nlohmann::ordered_json> UpdateWindow::findMatchingRecord() {
  FeedMatchInputs inputs;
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
  if (match.error) displayError(match.error->title, match.error->message);
  return std::move(match.release);
}

}  // namespace update
