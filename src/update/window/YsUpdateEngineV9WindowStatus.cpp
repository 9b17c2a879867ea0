// The status panel's three states (busy, error, no update), the layout pass
// that fits the status and preferences panels to the window, and the update
// panel filled with a found release.

#include "update/engine/ReleaseNotesView.h"
#include "update/engine/YsUpdateEngineV9.h"
#include "YsUpdateEngineV9Window.h"

#include "bridge/AppKit.h"
#include "corvane/SystemLog.h"
#include "kit/WindowUtilities.h"
#include "objc/ns/ImageView.h"

namespace update::window {
namespace {

void showAll(std::initializer_list<crv::Control*> controls, bool visible) {
  for (crv::Control* control : controls) control->setVisible(visible);
}

}  // namespace

void YsUpdateEngineV9Window::setProgressTitle(const std::string& title) { progressTitle_->setText(title); }

void YsUpdateEngineV9Window::updateProgress() {
  progressTitle_->setWidth(Pelkit::contentWidth(Pelkit::labelTextOf(*progressTitle_)));
  ProgressWheel1_->setVisible(true);
  alertIcon_->setVisible(false);
  showAll({checkAgainButton_[1].get(), productPageButton_.get(), preferencesButton_.get()}, false);
  PagePanel1_->setValue(pageValue(statusPanel));
  updateLayout();
}

void YsUpdateEngineV9Window::displayError(const std::string& title, const std::string& message) {
  progressTitle_->setText(title);
  progressMessage_->setText(message);
  progressTitle_->setWidth(Pelkit::contentWidth(Pelkit::labelTextOf(*progressTitle_)));
  ProgressWheel1_->setVisible(false);
  alertIcon_->setVisible(true);
  alertIcon_->setImage(objc::objectOf(AppKit::NSImageFromName("NSImageNameCaution")));
  progressMessage_->setHeight(Pelkit::contentHeight(Pelkit::labelTextOf(*progressMessage_)) + 4);
  progressMessage_->setVisible(true);
  showAll({checkAgainButton_[1].get(), productPageButton_.get(), preferencesButton_.get()}, true);
  PagePanel1_->setValue(pageValue(statusPanel));
  engine().addToLog("YsUpdateEngineV9.displayError " + title + "; " + message);
  crv::systemDebugLog("YsUpdateEngineV9 shows: " + title + "; " + message);
}

void YsUpdateEngineV9Window::showNoUpdates(const std::string& title) {
  progressTitle_->setText(title);
  progressMessage_->setText("");
  updateProgress();
  showAll({checkAgainButton_[1].get(), productPageButton_.get(), preferencesButton_.get()}, true);
  ProgressWheel1_->setVisible(false);
  progressTitle_->setLeft(PagePanel1_->Left() + (PagePanel1_->Width() - progressTitle_->Width()) / 2.0);
  Pelkit::smoothResize(*this, Width(), 200, Pelkit::Redraw::Now);
  crv::systemDebugLog("YsUpdateEngineV9 shows: " + title);
}

void YsUpdateEngineV9Window::showUpdate(const UpdatePresentation& update) {
  showWhenReady();
  appIcon_->setImage(objc::objectOf(AppKit::NSImage_withName("NSApplicationIcon")));
  updateTitle_->setText(update.title);
  updateSubTitle_->setText(update.subTitle);
  changeInformation_->setText("");
  renderReleaseNotes(*changeInformation_, update.notes);
  Pelkit::smoothResize(*this, 600, 500, Pelkit::Redraw::Now);
  PagePanel1_->setValue(pageValue(updatePanel));
  rebuildOptionsButton();
  crv::systemDebugLog("YsUpdateEngineV9 shows: " + update.title);
}

StatusGeometry YsUpdateEngineV9Window::statusGeometry() {
  StatusGeometry s;
  s.windowWidth = Width();
  s.pageLeft = PagePanel1_->Left();
  s.pageWidth = PagePanel1_->Width();
  s.alertVisible = alertIcon_->Visible();
  s.wheelVisible = ProgressWheel1_->Visible();
  s.wheelLeft = ProgressWheel1_->Left();
  s.wheelTop = ProgressWheel1_->Top();
  s.wheelWidth = ProgressWheel1_->Width();
  s.titleLeft = progressTitle_->Left();
  s.titleWidth = progressTitle_->Width();
  s.messageLeft = progressMessage_->Left();
  s.messageWidth = progressMessage_->Width();
  s.alertLeft = alertIcon_->Left();
  s.alertTop = alertIcon_->Top();
  s.titleAlignment = progressTitle_->Alignment() == crv::TextAlignment::Center ? TitleAlignment::centre
                                                                               : TitleAlignment::left;
  s.titleStretches = progressTitle_->LockLeft() && progressTitle_->LockRight();
  return s;
}

void YsUpdateEngineV9Window::updateLayout() {
  const StatusGeometry s = statusLayout(statusGeometry());
  ProgressWheel1_->setLeft(s.wheelLeft);
  progressTitle_->setWidth(s.titleWidth);
  progressTitle_->setLeft(s.titleLeft);
  progressMessage_->setLeft(s.messageLeft);
  progressMessage_->setWidth(s.messageWidth);
  progressTitle_->setAlignment(s.titleAlignment == TitleAlignment::centre ? crv::TextAlignment::Center
                                                                          : crv::TextAlignment::Left);
  progressTitle_->setLockLeft(s.titleStretches);
  progressTitle_->setLockRight(s.titleStretches);
  alertIcon_->setLeft(s.alertLeft);
  alertIcon_->setTop(s.alertTop);

  PreferencesGeometry p;
  p.pageLeft = PagePanel1_->Left();
  p.pageWidth = PagePanel1_->Width();
  p.labelWidth = prefsLabel_[0]->Width();
  p.menuWidth = prefsFrequencyMenu_->Width();
  p.buttonWidth = checkAgainButton_[0]->Width();
  p = preferencesLayout(p);
  for (const std::shared_ptr<crv::Label>& label : prefsLabel_) label->setLeft(p.labelLeft);
  for (crv::Control* value : std::initializer_list<crv::Control*>{
           prefsFrequencyMenu_.get(), prefsIncludePrereleases_.get(), PrefsLastDataUpdate_.get(),
           prefsNextCheckDate_.get()}) {
    value->setLeft(p.valueLeft);
  }
  checkAgainButton_[0]->setLeft(p.buttonLeft);
  prefsResetCache_->setLeft(p.buttonLeft);
}

}  // namespace update::window
