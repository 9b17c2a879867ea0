#pragma once
// An update panel that writes down what the download asks of it, one line
// per call. RecordingDownloadPanelOf<Window> records the same for any
// interface built on DownloadPanel.

#include "update/install/PackageDownload.h"

#include <string>
#include <vector>

namespace update::test {

template <class Panel>
class RecordingDownloadPanelOf : public Panel {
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

  // The calls whose line begins with `prefix`.
  std::vector<std::string> callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
  }

  std::vector<std::string> calls;
};

using RecordingDownloadPanel = RecordingDownloadPanelOf<DownloadPanel>;

}  // namespace update::test
