// The update panel while a package downloads and once it is verified, as the
// engine's update actions ask for it, and what they need of the window's
// feed.

#include "YsUpdateEngineV9Window.h"
#include "update/engine/YsUpdateEngineV9.h"

#include "corvane/SystemLog.h"
#include "kit/WindowUtilities.h"

namespace update::window {

// Switches the update panel between its layouts as the engine's update actions run. The available
// layout shows the notes at 400 points high with the options pull-down. The download layout hides
// the notes, shortens the window, puts one Cancel button where the pull-down was and shows an
// indeterminate bar. The downloaded layout turns that same button into the default Update button.
// The setters for progress and subtitle update the download layout while it is showing. Every
// layout ends with fitSizeLimits, so the window's limits follow its new height and title.
void YsUpdateEngineV9Window::showDownloadLayout(const std::string& title, const std::string& subtitle) {
  changeInformation_->setVisible(false);
  // The window ends 20 points below where the notes began.
  Pelkit::smoothResize(*this, Width(), changeInformation_->Top() + 20, Pelkit::Redraw::Now);
  buttonUpdateAction_->setVisible(true);
  // The button takes the pull-down's top because the pull-down is hidden a few lines below and the
  // button stands in its place.
  buttonUpdateAction_->setTop(optionsButton_->Top());
  buttonUpdateAction_->setCaption(YsUpdateEngineV9::kCaptionCancel());
  buttonUpdateAction_->setDefault(false);
  buttonUpdateAction_->setCancel(true);
  optionsButton_->setVisible(false);
  downloadProgress_->setVisible(true);
  // The bar stays indeterminate until setDownloadProgress is given a percent.
  downloadProgress_->setIndeterminate(true);
  updateTitle_->setText(title);
  updateSubTitle_->setText(subtitle);
  fitSizeLimits();
  crv::systemDebugLog("YsUpdateEngineV9 shows: " + title);
}

void YsUpdateEngineV9Window::showAvailableLayout(const std::string& title, const std::string& subtitle) {
  changeInformation_->setVisible(true);
  Pelkit::smoothResize(*this, Width(), 400, Pelkit::Redraw::Now);
  buttonUpdateAction_->setVisible(false);
  optionsButton_->setVisible(true);
  downloadProgress_->setVisible(false);
  updateTitle_->setText(title);
  updateSubTitle_->setText(subtitle);
  fitSizeLimits();
}

void YsUpdateEngineV9Window::showDownloadedLayout(const std::string& title, const std::string& subtitle) {
  updateTitle_->setText(title);
  updateSubTitle_->setText(subtitle);
  // The caption is what buttonUpdateAction_Action passes on to the actions, so changing it from
  // Cancel to Update changes what a click does.
  buttonUpdateAction_->setCaption(YsUpdateEngineV9::kCaptionUpdate());
  buttonUpdateAction_->setCancel(false);
  buttonUpdateAction_->setDefault(true);
  downloadProgress_->setVisible(false);
  fitSizeLimits();
  crv::systemDebugLog("YsUpdateEngineV9 shows: " + title);
}

void YsUpdateEngineV9Window::setDownloadProgress(std::optional<double> percent) {
  // An empty optional makes the bar indeterminate and leaves its value alone; 42.0 makes it
  // determinate and sets it to 42.
  downloadProgress_->setIndeterminate(!percent);
  if (percent) downloadProgress_->setValue(*percent);
}

void YsUpdateEngineV9Window::setSubtitle(const std::string& text) { updateSubTitle_->setText(text); }

void YsUpdateEngineV9Window::forgetFeed() {
  updateData.clear();
  PrefsLastDataUpdate_->setText("");
}

std::optional<std::filesystem::path> YsUpdateEngineV9Window::cachedFeedFile() const {
  // fileSync() can only be called on a non-const window, hence the cast; the result is empty when
  // there is no local file.
  return const_cast<YsUpdateEngineV9Window*>(this)->fileSync().localFile;
}

}  // namespace update::window
