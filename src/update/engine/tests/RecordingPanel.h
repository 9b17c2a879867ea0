#pragma once
// An update window that writes down what the download and the actions ask
// of it, one line per call.

#include "update/engine/UpdateActions.h"

#include <string>
#include <vector>

namespace update::test {

class RecordingPanel : public UpdateActionsWindow {
 public:
  void showDownloadLayout(const std::string& title, const std::string& subtitle) override {
    calls.push_back("download layout: " + title + " | " + subtitle);
  }
  void showAvailableLayout(const std::string& title, const std::string& subtitle) override {
    calls.push_back("available layout: " + title + " | " + subtitle);
  }
  void showDownloadedLayout(const std::string& title, const std::string& subtitle) override {
    calls.push_back("downloaded layout: " + title + " | " + subtitle);
  }
  void setDownloadProgress(std::optional<double> percent) override {
    calls.push_back(percent ? "bar " + std::to_string(static_cast<int>(*percent)) : "bar indeterminate");
  }
  void setSubtitle(const std::string& text) override { calls.push_back("subtitle: " + text); }
  void displayError(const std::string& title, const std::string& message) override {
    calls.push_back("error: " + title + " | " + message);
  }
  const std::optional<feed::Json>& currentRelease() const override { return release; }
  void rebuildOptionsButton() override { calls.push_back("rebuild pull-down"); }
  void showPreferences() override { calls.push_back("preferences"); }
  void hideWindow() override { calls.push_back("hide"); }
  void forgetFeed() override { calls.push_back("forget feed"); }
  std::optional<std::filesystem::path> cachedFeedFile() const override { return feedFile; }

  // The calls whose line begins with `prefix`.
  std::vector<std::string> callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
  }

  std::vector<std::string> calls;
  std::optional<feed::Json> release;
  std::optional<std::filesystem::path> feedFile;
};

}  // namespace update::test
