#pragma once
// An update window that writes down what the download and the actions ask
// of it, one line per call.

#include "RecordingDownloadPanel.h"
#include "update/engine/UpdateActions.h"

#include <string>
#include <vector>

namespace update::test {

class RecordingPanel : public RecordingDownloadPanelOf<UpdateActionsWindow> {
 public:
  const std::optional<feed::Json>& currentRelease() const override { return release; }
  void rebuildOptionsButton() override { calls.push_back("rebuild pull-down"); }
  void showPreferences() override { calls.push_back("preferences"); }
  void hideWindow() override { calls.push_back("hide"); }
  void forgetFeed() override { calls.push_back("forget feed"); }
  std::optional<std::filesystem::path> cachedFeedFile() const override { return feedFile; }

  std::optional<feed::Json> release;
  std::optional<std::filesystem::path> feedFile;
};

}  // namespace update::test
