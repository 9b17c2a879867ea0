// The status panel's three states (busy, error, no update), the layout pass
// that fits the status and preferences panels to the window, the window's
// size limits, and the update panel filled with a found release.

#include "update/engine/ReleaseNotesView.h"
#include "update/engine/YsUpdateEngineV9.h"
#include "YsUpdateEngineV9Window.h"

#include "bridge/AppKit.h"
#include "corvane/Screens.h"
#include "corvane/SystemLog.h"
#include "kit/WindowUtilities.h"
#include "objc/ns/ImageView.h"
#include "objc/ns/Window.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace update::window {
namespace {

// Shows the status panel in three states. updateProgress shows the spinning wheel with the buttons
// hidden. displayError shows the caution icon, a message sized to its text and the buttons, and
// adds the error to the engine's log. showNoUpdates builds on updateProgress, then centres the
// title in a window 200 points high. statusGeometry copies the controls' positions into a
// StatusGeometry. updateLayout passes that through settledStatusLayout and writes the result back,
// and it lines up the preferences panel the same way. fitSizeLimits works out the minimum and
// maximum size from the shown panel's heading width, every screen's usable area and the window's
// decoration. It then brings the window's size within those limits.
void showAll(std::initializer_list<crv::Control*> controls, bool visible) {
  for (crv::Control* control : controls) control->setVisible(visible);
}

// The width of a label's text in its font, in whole points.
int textWidth(const crv::Label& label) {
  // Rounded up so the text is never clipped, for example 120.2 becomes 121.
  return static_cast<int>(std::ceil(Pelkit::contentWidth(Pelkit::labelTextOf(label))));
}

// How much the window's frame adds to its content (its title bar, and the
// window manager's frame where GNUstep counts it).
base::IntSize decorationOf(const crv::Window& window) {
  const ns::Window native(window.native());
  const base::DoubleRect frame = native.frame();
  const base::DoubleRect content = native.contentRectForFrameRect(frame);
  // For example, a 620 by 522 frame around 600 by 500 of content gives 20 by 22, with any
  // fractions dropped.
  return base::DoubleSize{frame.width() - content.width(), frame.height() - content.height()}.truncated();
}

}  // namespace

void YsUpdateEngineV9Window::setProgressTitle(const std::string& title) { progressTitle_->setText(title); }

void YsUpdateEngineV9Window::updateProgress() {
  // The title is fitted to its text before the layout pass, so settledStatusLayout works from the
  // real text width.
  progressTitle_->setWidth(Pelkit::contentWidth(Pelkit::labelTextOf(*progressTitle_)));
  ProgressWheel1_->setVisible(true);
  alertIcon_->setVisible(false);
  // Index 1 is the status panel's Check Again button; index 0 sits on the preferences panel.
  showAll({checkAgainButton_[1].get(), productPageButton_.get(), preferencesButton_.get()}, false);
  PagePanel1_->setValue(pageValue(statusPanel));
  // The layout is settled with the wheel showing; displayError does not re-run it.
  updateLayout();
  fitSizeLimits();
}

void YsUpdateEngineV9Window::displayError(const std::string& title, const std::string& message) {
  progressTitle_->setText(title);
  progressMessage_->setText(message);
  progressTitle_->setWidth(Pelkit::contentWidth(Pelkit::labelTextOf(*progressTitle_)));
  ProgressWheel1_->setVisible(false);
  alertIcon_->setVisible(true);
  alertIcon_->setImage(objc::objectOf(AppKit::NSImageFromName("NSImageNameCaution")));
  // The message is 4 points taller than its text, for example 34 becomes 38.
  progressMessage_->setHeight(Pelkit::contentHeight(Pelkit::labelTextOf(*progressMessage_)) + 4);
  progressMessage_->setVisible(true);
  showAll({checkAgainButton_[1].get(), productPageButton_.get(), preferencesButton_.get()}, true);
  PagePanel1_->setValue(pageValue(statusPanel));
  fitSizeLimits();
  // Kept in the engine's log as well as the system debug log.
  engine().addToLog("YsUpdateEngineV9.displayError " + title + "; " + message);
  crv::systemDebugLog("YsUpdateEngineV9 shows: " + title + "; " + message);
}

void YsUpdateEngineV9Window::showNoUpdates(const std::string& title) {
  progressTitle_->setText(title);
  progressMessage_->setText("");
  // updateProgress lays the panel out with the wheel showing. The wheel is then hidden and only
  // the title is moved.
  updateProgress();
  showAll({checkAgainButton_[1].get(), productPageButton_.get(), preferencesButton_.get()}, true);
  ProgressWheel1_->setVisible(false);
  // Centred in the page: with the page at left 20, 560 wide, and a 200-point title, the title's
  // left becomes 20 + 180 = 200.
  progressTitle_->setLeft(PagePanel1_->Left() + (PagePanel1_->Width() - progressTitle_->Width()) / 2.0);
  Pelkit::smoothResize(*this, Width(), 200, Pelkit::Redraw::Now);
  fitSizeLimits();
  crv::systemDebugLog("YsUpdateEngineV9 shows: " + title);
}

void YsUpdateEngineV9Window::showUpdate(const UpdatePresentation& update) {
  showWhenReady();
  appIcon_->setImage(objc::objectOf(AppKit::NSImage_withName("NSApplicationIcon")));
  updateTitle_->setText(update.title);
  updateSubTitle_->setText(update.subTitle);
  changeInformation_->setText("");
  renderReleaseNotes(*changeInformation_, update.notes);
  // The update panel always opens at 600 by 500, whatever size the window had before.
  Pelkit::smoothResize(*this, 600, 500, Pelkit::Redraw::Now);
  PagePanel1_->setValue(pageValue(updatePanel));
  fitSizeLimits();
  // Rebuilt after the layout, and it throws if currentUpdate is empty.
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
  // Any alignment other than centre is recorded as left.
  s.titleAlignment = progressTitle_->Alignment() == crv::TextAlignment::Center ? TitleAlignment::centre
                                                                               : TitleAlignment::left;
  // The title counts as stretching only when it is locked on both sides.
  s.titleStretches = progressTitle_->LockLeft() && progressTitle_->LockRight();
  return s;
}

void YsUpdateEngineV9Window::updateLayout() {
  // The computed geometry is written back to the wheel, title, message and alert icon; the wheel's
  // top is left as it is.
  const StatusGeometry s = settledStatusLayout(statusGeometry());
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

  // The first label, the menu and the first Check Again button stand in for their columns. Every
  // label then shares labelLeft, the four value controls share valueLeft, and both buttons share
  // buttonLeft.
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

void YsUpdateEngineV9Window::fitSizeLimits() {
  // Stays 0 for the log and preferences panels, which have no heading to fit.
  int heading = 0;
  switch (static_cast<Panel>(PagePanel1_->Value())) {
    case statusPanel:
      // The status panel's width needed to fit the title's whole text.
      heading = statusWidthForTitle(statusGeometry(), textWidth(*progressTitle_));
      break;
    case updatePanel:
      // The update panel's width needed for its stretched title to fit its text.
      heading = widthForStretchedTitle(Width(), updateTitle_->Width(), textWidth(*updateTitle_));
      break;
    default:
      break;  // the log and the preferences have no heading
  }
  std::vector<base::IntRect> usable;
  // The usable area of every screen, so the limits take all screens into account.
  for (int index = 0; index < crv::screenCount(); ++index) usable.push_back(crv::screenAt(index).available);
  const SizeLimits limits = windowSizeLimits(heading, usable, decorationOf(*this));
  // Unchanged limits are not given again: each giving is a message to the window manager.
  if (limits.minimum != base::IntSize{MinimumWidth(), MinimumHeight()}) {
    setMinimumSize(limits.minimum.width, limits.minimum.height);
  }
  if (limits.maximum != base::IntSize{MaximumWidth(), MaximumHeight()}) {
    setMaximumSize(limits.maximum.width, limits.maximum.height);
  }
  // The limits hold the user's resizing; the window itself is brought within them.
  const int width = std::clamp(Width(), limits.minimum.width, limits.maximum.width);
  const int height = std::clamp(Height(), limits.minimum.height, limits.maximum.height);
  // Only a size outside the limits is changed, for example a width of 700 with a maximum of 650
  // becomes 650.
  if (width != Width() || height != Height()) Pelkit::smoothResize(*this, width, height, Pelkit::Redraw::Now);
}

}  // namespace update::window
