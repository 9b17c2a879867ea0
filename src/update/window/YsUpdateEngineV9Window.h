#pragma once
// The update window: the one window a check runs and is shown in. Its page
// panel holds four panels: the status of a check (busy, error, or no
// update), the engine's log, a found release with its notes and the options
// pull-down, and the engine's preferences. The engine drives it through the
// presentation hooks of UpdateWindow, and the engine's update actions (the
// pull-down's rows, the download, Reset Cache) through UpdateActionsWindow;
// the user moves between the panels.

#include "StatusLayout.h"
#include "WindowSizeLimits.h"
#include "update/engine/UpdateActions.h"
#include "update/engine/UpdateWindow.h"
#include "bridge/NSViewNotificationsHandler.h"
#include "corvane/CheckBox.h"
#include "corvane/ImageWell.h"
#include "corvane/Label.h"
#include "corvane/PagePanel.h"
#include "corvane/PopupMenu.h"
#include "corvane/ProgressBar.h"
#include "corvane/PushButton.h"
#include "corvane/TextArea.h"
#include "corvane/Timer.h"
#include "corvane/WindowObject.h"

#include <array>
#include <memory>
#include <string>

namespace update::window {

// The page panel's pages, by their values.
enum class Panel : int { statusPanel = 0, logPanel = 1, updatePanel = 2, preferencesPanel = 3 };
using enum Panel;
constexpr int pageValue(Panel panel) { return static_cast<int>(panel); }

class YsUpdateEngineV9Window : public crv::Window, public UpdateWindow, public UpdateActionsWindow {
 public:
  // A new, hidden window of the engine's, 500 x 200 and centred, showing
  // the status panel.
  static std::shared_ptr<YsUpdateEngineV9Window> make(YsUpdateEngineV9& engine);

  explicit YsUpdateEngineV9Window(YsUpdateEngineV9& engine);
  ~YsUpdateEngineV9Window() override;

  // Presentation hooks.
  void setProgressTitle(const std::string& title) override;
  void updateProgress() override;
  void displayError(const std::string& title, const std::string& message) override;
  void showNoUpdates(const std::string& title) override;
  void showUpdate(const UpdatePresentation& update) override;
  void closeSoon() override;
  void hide() override;
  void showWhenReady() override;
  void bringForward() override;
  bool downloadRunning() const override { return actions_ && actions_->isDownloading(); }

  // What the update actions show and ask of the window.
  void showDownloadLayout(const std::string& title, const std::string& subtitle) override;
  void showAvailableLayout(const std::string& title, const std::string& subtitle) override;
  void showDownloadedLayout(const std::string& title, const std::string& subtitle) override;
  void setDownloadProgress(std::optional<double> percent) override;
  void setSubtitle(const std::string& text) override;
  const std::optional<nlohmann::ordered_json>& currentRelease() const override { return currentUpdate; }
  void hideWindow() override { Hide(); }
  void forgetFeed() override;
  std::optional<std::filesystem::path> cachedFeedFile() const override;

  // Fits the status and preferences panels to the window's width.
  void updateLayout();
  // Limits the window's size to what the heading it shows needs at least and
  // the largest display holds at most, and brings the window within them.
  void fitSizeLimits();
  // Side trips, left again with Back.
  void showLog();
  void showPreferences() override;
  // Fills the options pull-down for the current release.
  void rebuildOptionsButton() override;

  // Controls, by their names.
  crv::PagePanel& PagePanel1() { return *PagePanel1_; }
  crv::Label& progressTitle() { return *progressTitle_; }
  crv::ProgressWheel& ProgressWheel1() { return *ProgressWheel1_; }
  crv::ImageWell& alertIcon() { return *alertIcon_; }
  crv::Label& progressMessage() { return *progressMessage_; }
  crv::PushButton& checkAgainButton(int index) { return *checkAgainButton_.at(index); }
  crv::PushButton& productPageButton() { return *productPageButton_; }
  crv::PushButton& preferencesButton() { return *preferencesButton_; }
  crv::TextArea& logViewer() { return *logViewer_; }
  crv::PushButton& backButton(int index) { return *backButton_.at(index); }
  crv::ImageWell& appIcon() { return *appIcon_; }
  crv::Label& updateTitle() { return *updateTitle_; }
  crv::PopupMenu& optionsButton() { return *optionsButton_; }
  crv::Label& updateSubTitle() { return *updateSubTitle_; }
  crv::TextArea& changeInformation() { return *changeInformation_; }
  crv::ProgressBar& downloadProgress() { return *downloadProgress_; }
  crv::PushButton& buttonUpdateAction() { return *buttonUpdateAction_; }
  crv::Label& prefsLabel(int index) { return *prefsLabel_.at(index); }
  crv::PopupMenu& prefsFrequencyMenu() { return *prefsFrequencyMenu_; }
  crv::CheckBox& prefsIncludePrereleases() { return *prefsIncludePrereleases_; }
  crv::PushButton& prefsResetCache() { return *prefsResetCache_; }
  crv::Label& PrefsLastDataUpdate() { return *PrefsLastDataUpdate_; }
  crv::Label& prefsNextCheckDate() { return *prefsNextCheckDate_; }
  crv::Timer& safeClose() { return safeClose_; }

  UpdateActions& actions() { return *actions_; }

 private:
  // Construction.
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void _CreateControls1();
  void AddMenuHandlers();
  void connectHandlers();

  // The window's events.
  void Event_Open();
  bool Event_KeyDown(const std::string& key);
  bool Event_MouseDown(int x, int y);
  bool Event_CancelClose(CloseCause cause);
  void Event_Paint(crv::Graphics& g);
  bool _fileClose_Action();
  void NSViewNotificationsHandler1_notificationArrived(const std::string& name, objc::Handle object);

  // Control handlers.
  void PagePanel1_Change();
  void progressTitle_Open(crv::Label& label);
  void alertIcon_Open(crv::ImageWell& well);
  void checkAgainButton_Action();
  void productPageButton_Action();
  void backButton_Action();
  void backButton_Open(crv::PushButton& button);
  void preferencesButton_Action();
  void optionsButton_Open();
  void optionsButton_Change();
  void prefsFrequencyMenu_Open();
  void prefsFrequencyMenu_Change();
  void prefsIncludePrereleases_Action();
  void buttonUpdateAction_Action();
  void prefsResetCache_Action();
  void refreshNextCheckDate();

  StatusGeometry statusGeometry();

  std::shared_ptr<crv::PagePanel> PagePanel1_;
  std::shared_ptr<crv::TextArea> logViewer_;
  std::shared_ptr<crv::Label> progressTitle_;
  std::shared_ptr<crv::ProgressWheel> ProgressWheel1_;
  std::shared_ptr<crv::ImageWell> alertIcon_;
  std::shared_ptr<crv::Label> progressMessage_;
  std::array<std::shared_ptr<crv::PushButton>, 2> checkAgainButton_;
  std::shared_ptr<crv::PushButton> productPageButton_;
  std::shared_ptr<crv::ImageWell> appIcon_;
  std::shared_ptr<crv::Label> updateTitle_;
  std::shared_ptr<crv::PopupMenu> optionsButton_;
  std::shared_ptr<crv::Label> updateSubTitle_;
  std::shared_ptr<crv::TextArea> changeInformation_;
  std::array<std::shared_ptr<crv::PushButton>, 2> backButton_;
  std::shared_ptr<crv::PushButton> preferencesButton_;
  std::array<std::shared_ptr<crv::Label>, 4> prefsLabel_;
  std::shared_ptr<crv::PopupMenu> prefsFrequencyMenu_;
  std::shared_ptr<crv::CheckBox> prefsIncludePrereleases_;
  std::shared_ptr<crv::ProgressBar> downloadProgress_;
  std::shared_ptr<crv::PushButton> buttonUpdateAction_;
  std::shared_ptr<crv::PushButton> prefsResetCache_;
  std::shared_ptr<crv::Label> PrefsLastDataUpdate_;
  std::shared_ptr<crv::Label> prefsNextCheckDate_;
  std::shared_ptr<NSViewNotificationsHandler> NSViewNotificationsHandler1_;
  crv::Timer safeClose_;
  // The download, its progress timer and the installation's quit are the actions' own.
  std::unique_ptr<UpdateActions> actions_;

  int lastViewedPanel = pageValue(statusPanel);
  int lastWindowHeight = 0;
  bool updating = false;
  bool showsPocket = false;
  // Set while the pull-down's rows are replaced or its face selected again.
  bool updatingOptions_ = false;
};

}  // namespace update::window
