// Moving between the panels (the log and the preferences are side trips
// that Back returns from), the preferences panel's controls, the status
// panel's buttons, the options pull-down and the controls' opening styles.

#include "NextCheck.h"
#include "OptionsRows.h"
#include "WindowTexts.h"
#include "update/engine/YsUpdateEngineV9.h"
#include "YsUpdateEngineV9Window.h"

#include "base/Text.h"
#include "bridge/AppKit.h"
#include "corvane/Exceptions.h"
#include "kit/AppInfo.h"
#include "kit/ControlFillingScope.h"
#include "kit/DesktopOpener.h"
#include "kit/LaunchSetup.h"
#include "kit/PopupMenus.h"
#include "kit/WindowUtilities.h"
#include "objc/ns/Button.h"
#include "objc/ns/ImageView.h"

namespace update::window {

// Moves between the window's panels and handles the controls on each one. showLog and
// showPreferences record the current panel and window height first, and backButton_Action restores
// both. PagePanel1_Change fills the log or preferences panel each time it is entered. While it
// fills, the updating flag is set, so the preference handlers do not write the shown values back
// to the engine. The options pull-down is rebuilt from optionsRows for currentUpdate, with row 0
// as its face; a chosen row's string tag goes to actions_. The _Open handlers give controls their
// first look.
void YsUpdateEngineV9Window::showLog() {
  // Recorded before the switch, so that Back returns to this panel at this height.
  lastViewedPanel = PagePanel1_->Value();
  lastWindowHeight = Height();
  // Setting the value raises the change handler, which fills the log panel.
  PagePanel1_->setValue(pageValue(logPanel));
}

void YsUpdateEngineV9Window::showPreferences() {
  lastViewedPanel = PagePanel1_->Value();
  lastWindowHeight = Height();
  // Setting the value the panel already has raises no change, so the handler is called directly.
  // lastViewedPanel is then the preferences panel itself, and Back stays on it while still
  // restoring the height.
  if (PagePanel1_->Value() == pageValue(preferencesPanel)) {
    PagePanel1_Change();  // already showing: filled again all the same
  } else {
    PagePanel1_->setValue(pageValue(preferencesPanel));
  }
}

void YsUpdateEngineV9Window::PagePanel1_Change() {
  switch (static_cast<Panel>(PagePanel1_->Value())) {
    case logPanel:
      // The log panel is at least 500 points high; a taller window keeps its height.
      if (Height() < 500) setHeight(500);
      logViewer_->setText(logText(engine().updateLog()));
      break;
    case preferencesPanel: {
      {
        Pelkit::ControlFillingScope filling(updating);
        // Selects the row whose tag matches the engine's frequency; prefsFrequencyMenu_Open sets
        // those tags.
        Pelkit::selectViaTag(*prefsFrequencyMenu_, crv::RowTag{static_cast<std::int64_t>(engine().frequency())});
        prefsIncludePrereleases_->setValue(engine().showPrereleases());
        PrefsLastDataUpdate_->setText(fileSync().localFileLastDate());
      }
      // The row may already have been the selected one, which raises no
      // change: the text is brought up to date here every time.
      refreshNextCheckDate();
      // The window ends 20 points below the reset-cache button, the lowest control on the panel.
      Pelkit::smoothResize(*this, Width(), Pelkit::bottom(*prefsResetCache_) + 20, Pelkit::Redraw::Now);
      break;
    }
    default:
      break;
  }
  // Runs for every panel, including ones the switch ignores, so the limits always match the panel
  // now shown.
  fitSizeLimits();
}

void YsUpdateEngineV9Window::backButton_Action() {
  PagePanel1_->setValue(lastViewedPanel);
  // Restores the height recorded by showLog or showPreferences.
  Pelkit::smoothResize(*this, Width(), lastWindowHeight, Pelkit::Redraw::Now);
}

void YsUpdateEngineV9Window::preferencesButton_Action() { showPreferences(); }

void YsUpdateEngineV9Window::checkAgainButton_Action() {
  // The old message is cleared, so an earlier error's text does not stay while run() works.
  progressMessage_->setText("");
  run();
}

// The product's page when the bundle names one, else the publisher's.
void YsUpdateEngineV9Window::productPageButton_Action() {
  std::string page = Pelkit::infoProductURL();
  if (page.empty()) page = Pelkit::infoPublisherURL();
  Pelkit::openWebPage(page, "YsUpdateEngineV9.productPageButton");
}

void YsUpdateEngineV9Window::prefsFrequencyMenu_Open() {
  // Row indexes follow kFrequencyRows. Rows without a frequency get no tag and can never be
  // matched by selectViaTag.
  for (int row = 0; row < static_cast<int>(kFrequencyRows.size()); ++row) {
    if (const auto frequency = kFrequencyRows[row].frequency) {
      prefsFrequencyMenu_->setRowTag(row, crv::RowTag{static_cast<std::int64_t>(*frequency)});
    }
  }
}

void YsUpdateEngineV9Window::prefsFrequencyMenu_Change() {
  if (!updating) {
    // With no row selected (index -1) the tag is empty, get_if below fails, and the engine keeps
    // its frequency.
    const crv::RowTag tag = prefsFrequencyMenu_->SelectedRowIndex() < 0
                                ? crv::RowTag{}
                                : prefsFrequencyMenu_->RowTagAt(prefsFrequencyMenu_->SelectedRowIndex());
    if (const auto* value = std::get_if<std::int64_t>(&tag)) {
      engine().setFrequency(static_cast<checkForUpdateFrequency>(*value));
    }
  }
  // Runs even while filling, so the next-check text always follows the menu.
  refreshNextCheckDate();
}

void YsUpdateEngineV9Window::refreshNextCheckDate() {
  const std::optional<std::string> text =
      nextCheckText(engine().frequency(), engine().lastUpdateCheck(), engine().services().now());
  // When nextCheckText returns nothing, the label keeps its previous text.
  if (text) prefsNextCheckDate_->setText(*text);
}

void YsUpdateEngineV9Window::prefsIncludePrereleases_Action() {
  if (!updating) engine().setShowPrereleases(prefsIncludePrereleases_->Value());
}

void YsUpdateEngineV9Window::progressTitle_Open(crv::Label& label) {
  const std::string medium =
      AppKit::NSFontSystemFontName("NSFontWeightMedium", static_cast<float>(label.FontSize()), AppKit::DigitWidths::Proportional);
  if (!medium.empty()) label.setFontName(medium);
}

void YsUpdateEngineV9Window::alertIcon_Open(crv::ImageWell& well) {
  well.setFrame(crv::ImageWell::FrameStyle::None);
  well.setImageScaling(crv::ImageWell::Scaling::ProportionallyUpOrDown);
}

void YsUpdateEngineV9Window::backButton_Open(crv::PushButton& button) {
  // Without the named image, the button keeps its plain look.
  if (id image = objc::objectOf(AppKit::NSImageFromName("NSImageNameGoLeftTemplate"))) {
    button.setImage(image);
    ns::Button(button.native()).setImagePosition(ns::ImageLeft);
  }
}

// The pull-down's face is the action image; its rows come with each release.
void YsUpdateEngineV9Window::optionsButton_Open() {
  // A pull-down always shows row 0 as its face, which is why row 0 holds the action image and is
  // never acted on.
  ns::PopUpButton(optionsButton_->native()).setPullsDown(true);
  Pelkit::rowNSImage(optionsButton_->native(), 0,
                     objc::objectOf(AppKit::NSImage_withName("NSimageNameActionTemplate")));
}

namespace {

id optionsImage(OptionsImage image) {
  switch (image) {
    case OptionsImage::action:
      return objc::objectOf(AppKit::NSImage_withName("NSimageNameActionTemplate"));
    case OptionsImage::updateNow:
      return objc::objectOf(AppKit::NSImage_withName("NSImageNameRefreshFreestandingTemplate"));
    case OptionsImage::ignore:
      return objc::objectOf(AppKit::NSImage_withSymbolNameAndFallBack("minus.circle.fill", "Ignore", "NSImageNameRemoveTemplate"));
    case OptionsImage::download:
      return objc::objectOf(AppKit::NSImage_withSymbolNameAndFallBack("square.and.arrow.down", "download",
                                                                      "NSImageNameTouchBarDownloadTemplate"));
    case OptionsImage::saveDownloaded:
      return objc::objectOf(AppKit::NSImage_withName("NSToolbarFolderMoveTo"));
    case OptionsImage::preferences:
      if (Pelkit::fullColorToolbarIconsShouldUse()) {
        return objc::objectOf(AppKit::NSImage_withName("NSImageNamePreferencesGeneral"));
      }
      return objc::objectOf(AppKit::NSImage_withSymbolNameAndFallBack("gear", "Preferences", ""));
    case OptionsImage::none:
      break;
  }
  return nil;
}

}  // namespace

void YsUpdateEngineV9Window::rebuildOptionsButton() {
  // The rows depend on a release, so a call made before one is found throws.
  if (!currentUpdate) throw crv::NilObjectException("YsUpdateEngineV9.rebuildOptionsButton has no current release");
  const std::vector<OptionsRow> rows =
      optionsRows(*currentUpdate, [this] { return actions_->haveAlreadyDownloadThisFile(); }, engine().ignoreUpdateID());
  crv::PopupMenu& menu = *optionsButton_;
  const ns::PopUpButton native(menu.native());
  // Removing and adding rows and reselecting row 0 raise changes; the flag makes
  // optionsButton_Change ignore them.
  Pelkit::ControlFillingScope filling(updatingOptions_);
  menu.RemoveAllRows();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // A row with an empty tag gets an empty RowTag, which optionsButton_Change never acts on
    // because it is not a string.
    menu.AddRow(rows[row].caption, rows[row].tag.empty() ? crv::RowTag{} : crv::RowTag{rows[row].tag});
    if (rows[row].checked) native.itemAt(static_cast<long>(row)).setState(1);
    const id image = optionsImage(rows[row].image);
    if (image == nil) continue;
    // The face keeps the image as it is; the rows get a 16-point one.
    const id shown = row == 0 ? image : objc::objectOf(AppKit::NSImage_scaleAndPadToSize(objc::handleOf(image), 16, 16));
    Pelkit::rowNSImage(menu.native(), static_cast<long>(row), shown);
  }
  menu.setSelectedRowIndex(0);
}

// The chosen row's action; the face is selected again so that the same row
// can be chosen twice.
void YsUpdateEngineV9Window::optionsButton_Change() {
  // Changes raised while the rows are being filled or reset are ignored.
  if (updatingOptions_) return;
  const int row = optionsButton_->SelectedRowIndex();
  // Row 0 is the face and -1 means no row, so neither one is an action.
  if (row <= 0) return;
  const crv::RowTag tag = optionsButton_->RowTagAt(row);
  {
    Pelkit::ControlFillingScope filling(updatingOptions_);
    // Returning to the face under the flag keeps this reset from running the handler again.
    optionsButton_->setSelectedRowIndex(0);
  }
  // Only string tags are actions; an empty tag does nothing.
  if (const auto* text = std::get_if<std::string>(&tag)) actions_->optionsButton_Change(*text);
}

void YsUpdateEngineV9Window::buttonUpdateAction_Action() {
  // The caption, either Cancel or Update as set by the download layouts, tells the actions what to
  // do.
  actions_->buttonUpdateAction_Action(buttonUpdateAction_->Caption());
}

void YsUpdateEngineV9Window::prefsResetCache_Action() { actions_->prefsResetCache_Action(); }

}  // namespace update::window
