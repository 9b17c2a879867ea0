/*
 * Runs the sheet that edits the simulated screen width and the notch's width, height, colour,
 * camera visibility and menu-bar lock. The constructor builds every control and wires its handler.
 * On Opening, Event_Open reads the stored defaults into a CustomSizeForm, which holds the lengths
 * in millimetres along with the unit. Each text handler gives the typed text to the form,
 * refreshes the problem labels and the OK button, and previews the length on the live notch. OK
 * writes the form's settings back to the defaults; Cancel restores the notch from the form's copy
 * of what was stored. The `updating` flag keeps handlers from treating text the program writes as
 * typing.
 */
#include "customSizeEditor.h"

#include "SheetControls.h"
#include "controls/NSColorWell.h"
#include "corvane/CheckBox.h"
#include "corvane/Label.h"
#include "corvane/PopupMenu.h"
#include "corvane/PushButton.h"
#include "corvane/TextFieldControl.h"
#include "objc/ns/Color.h"
#include "preferences/PreferencesSettings.h"
#include "kit/ControlFillingScope.h"
#include "shell/App.h"
#include "shell/NotchSettings.h"
#include "shell/ShellDefaults.h"
#include "shell/notchWindow.h"

using calibration::SizeField;

namespace {

// Each length is read for its LengthKind; the notch colour falls back to black when the stored
// text is not a colour.
calibration::CustomSizeSettings storedSettings() {
  namespace keys = shell::keys;
  using namespace shell::defaults;
  using shell::LengthKind;
  return calibration::CustomSizeSettings{
      .customScreenWidthInMM = lengthFor(preferences::keys::kCustomScreenWidthInMM, LengthKind::SimulatedScreenWidth),
      .simulatedScreenWidthInMM = lengthFor(keys::kSimulatedScreenWidthInMM, LengthKind::SimulatedScreenWidth),
      .notchWidthInMM = lengthFor(keys::kWidthInMM, LengthKind::NotchWidth),
      .notchHeightInMM = lengthFor(keys::kHeightInMM, LengthKind::NotchHeight),
      .notchColor = shell::notchColorFromSetting(stringFor(keys::kColor)).value_or(crv::kBlack),
      .cameraHidden = boolFor(keys::kCameraHidden),
      .lockToMenuBarHeight = boolFor(keys::kLockToMenuBarHeight),
  };
}

// Writes the same seven keys storedSettings reads, with the colour stored as its setting text.
void store(const calibration::CustomSizeSettings& settings) {
  namespace keys = shell::keys;
  using namespace shell::defaults;
  setDouble(preferences::keys::kCustomScreenWidthInMM, settings.customScreenWidthInMM);
  setDouble(keys::kSimulatedScreenWidthInMM, settings.simulatedScreenWidthInMM);
  setDouble(keys::kWidthInMM, settings.notchWidthInMM);
  setDouble(keys::kHeightInMM, settings.notchHeightInMM);
  setString(keys::kColor, shell::notchColorSettingText(settings.notchColor));
  setBool(keys::kCameraHidden, settings.cameraHidden);
  setBool(keys::kLockToMenuBarHeight, settings.lockToMenuBarHeight);
}

// Null when there is no App or no current notch; every preview step below is then skipped, while
// the form still takes the typing.
std::shared_ptr<notchWindow> liveNotch() {
  ::App* app = shell::App();
  return app != nullptr ? app->currentNotch() : nullptr;
}

}  // namespace

// The sheet opens 340 high and can be shrunk to 312; the maximum height keeps sheetOptions'
// default.
customSizeEditor::customSizeEditor() : crv::Window(calibration::sheetOptions(500, 340, 312)) {
  CreateControls();
  Opening = [this] { Event_Open(); };
}

customSizeEditor::~customSizeEditor() = default;

void customSizeEditor::CreateControls() {
  using calibration::makeLabel;
  using calibration::makeLengthField;
  constexpr auto right = crv::TextAlignment::Right;
  titleLabels_[0] = makeLabel(*this, "titleLabel", 0, {20, 20, 188, 20}, "Simulated Screen");
  tLabels_[0] = makeLabel(*this, "tLabel", 0, {20, 52, 122, 20}, "Physical Width", right);
  displaySize_ = makeLengthField(*this, "displaySize", {154, 52, 168, 22});
  unitIndicators_[0] = makeLabel(*this, "unitIndicator", 0, {330, 52, 30, 20}, "MM");
  saveButton_ = calibration::makeButton(*this, "saveButton", {400, 300, 80, 20}, "OK");
  saveButton_->setDefault(true);
  cancelButton_ = calibration::makeButton(*this, "cancelButton", {300, 300, 80, 20}, "Cancel");
  cancelButton_->setCancel(true);
  tLabels_[1] = makeLabel(*this, "tLabel", 1, {20, 132, 121, 20}, "Physical Width", right);
  notchWidth_ = makeLengthField(*this, "notchWidth", {154, 132, 168, 22});
  unitIndicators_[1] = makeLabel(*this, "unitIndicator", 1, {330, 132, 30, 20}, "MM");
  titleLabels_[1] = makeLabel(*this, "titleLabel", 1, {20, 100, 188, 20}, "Simulated Notch");
  for (const auto& title : titleLabels_) title->setFontSize(15);
  // Index 2 must stay the "Physical Height" label: lockHeightToMenubar_Action greys it through
  // tLabel(2).
  tLabels_[2] = makeLabel(*this, "tLabel", 2, {20, 161, 121, 20}, "Physical Height", right);
  notchHeight_ = makeLengthField(*this, "notchHeight", {154, 161, 168, 22});
  unitIndicators_[2] = makeLabel(*this, "unitIndicator", 2, {330, 161, 30, 20}, "MM");
  resetButton_ = calibration::makeButton(*this, "resetButton", {400, 100, 70, 20}, "Reset");
  tLabels_[3] = makeLabel(*this, "tLabel", 3, {20, 220, 121, 20}, "Color", right);
  notchColor_ = add<controls::NSColorWell>(base::IntRect{154, 220, 50, 23});
  notchColor_->setName("notchColor");
  // The well opens the colour panel on a click; the keyboard passes it by.
  notchColor_->setAllowFocus(false);
  tLabels_[4] = makeLabel(*this, "tLabel", 4, {20, 249, 121, 20}, "Camera", right);
  notchCameraVisible_ = add<crv::CheckBox>(base::IntRect{154, 250, 100, 20}, "Visible");
  notchCameraVisible_->setName("notchCameraVisible");
  manualScreenSizeUnits_ = calibration::makeUnitPopup(*this, "manualScreenSizeUnits", {20, 300, 80, 22});
  // It stays with the buttons at the bottom; locked to both edges it would
  // stretch to a tall box as the sheet grows.
  manualScreenSizeUnits_->setLockTop(false);
  manualScreenSizeUnits_->setLockBottom(true);
  lockHeightToMenubar_ =
      add<crv::CheckBox>(base::IntRect{154, 193, 203, 20}, preferences::kLockHeightToMenubar());
  lockHeightToMenubar_->setName("lockHeightToMenubar");
  // With the right and bottom edges locked, OK and Cancel follow the sheet's lower right corner as
  // it is resized.
  saveButton_->setLockedEdges(crv::Edges::Right | crv::Edges::Bottom);
  cancelButton_->setLockedEdges(crv::Edges::Right | crv::Edges::Bottom);
  for (const auto& field : {displaySize_, notchWidth_, notchHeight_}) field->setHint("Physical size");
  const int problemTops[] = {52, 132, 161};
  // Problem label i sits beside the field whose SizeField value is i. fieldProblem casts the enum
  // to that index, so the labels must stay in SizeField order.
  for (int i = 0; i < 3; ++i) fieldProblems_[i] = calibration::makeProblemLabel(*this, i, {362, problemTops[i], 130, 20});
  // As the sheet reads; the colour well takes no keys.
  setTabOrder({displaySize_, resetButton_, notchWidth_, notchHeight_, lockHeightToMenubar_, notchCameraVisible_,
               manualScreenSizeUnits_, cancelButton_, saveButton_});

  displaySize_->TextChange = [this] { displaySize_TextChange(); };
  notchWidth_->TextChange = [this] { notchWidth_TextChange(); };
  notchHeight_->TextChange = [this] { notchHeight_TextChange(); };
  notchColor_->colorChanged = [this] { notchColor_colorChanged(); };
  notchCameraVisible_->Action = [this] { notchCameraVisible_Action(); };
  lockHeightToMenubar_->Action = [this] { lockHeightToMenubar_Action(); };
  manualScreenSizeUnits_->Change = [this] { manualScreenSizeUnits_Change(); };
  resetButton_->Action = [this] { resetButton_Action(); };
  saveButton_->Action = [this] { saveButton_Action(); };
  cancelButton_->Action = [this] { cancelButton_Action(); };
}

crv::Label& customSizeEditor::fieldProblem(SizeField field) const {
  // at() throws for a SizeField beyond the three labels instead of reading past the array.
  return *fieldProblems_.at(static_cast<std::size_t>(field));
}

calibration::LengthUnit customSizeEditor::selectedUnit() const {
  return calibration::selectedUnit(*manualScreenSizeUnits_);
}

std::string customSizeEditor::formatMMAsLocal(double millimetres) const {
  return preferences::formatMMAsLocal(millimetres, preferences::UnitSuffix::Without, selectedUnit());
}

void customSizeEditor::Event_Open() {
  // The scope is held on `updating` for the whole method, so the TextChange handlers, which return
  // early while it is set, do not take the texts written below as typing.
  Pelkit::ControlFillingScope filling(updating);
  // The pop-up is set before the form is built, so the form's unit and the pop-up's row agree from
  // the start.
  calibration::selectSystemUnit(*manualScreenSizeUnits_);
  const calibration::CustomSizeSettings stored = storedSettings();
  form_.emplace(stored, selectedUnit());
  // Kept so that OK can tell whether the lock changed and the notch needs a refit.
  previousLock_ = stored.lockToMenuBarHeight;
  showFieldTexts();
  notchColor_->setCorvaneColor(form_->previous().notchColor);
  notchCameraVisible_->setValue(!form_->previous().cameraHidden);
  lockHeightToMenubar_->setValue(stored.lockToMenuBarHeight);
  // Fills the problem labels and sets whether OK is enabled from the form, before the user has
  // typed anything.
  showProblems();
  // What the user types as the sheet opens is the screen's width.
  displaySize_->SetFocus();
}

void customSizeEditor::showFieldTexts() {
  // The texts come from the form's held millimetres in its unit, never from the fields, so
  // rewriting them loses nothing to rounding.
  displaySize_->setText(form_->text(SizeField::ScreenWidth));
  notchWidth_->setText(form_->text(SizeField::NotchWidth));
  notchHeight_->setText(form_->text(SizeField::NotchHeight));
  for (const auto& label : unitIndicators_) label->setText(calibration::unitLabel(form_->unit()));
}

void customSizeEditor::showProblems() {
  for (const SizeField field : {SizeField::ScreenWidth, SizeField::NotchWidth, SizeField::NotchHeight}) {
    calibration::showProblem(fieldProblem(field), form_->field(field).problem());
  }
  // Recomputed on each refresh, so OK follows the form's acceptable() as the user types.
  saveButton_->setEnabled(form_->acceptable());
}

std::shared_ptr<notchWindow> customSizeEditor::takeTyped(SizeField field, const crv::TextField& source) {
  // The form records the typed text, and showProblems reflects any refusal before the preview is
  // sent.
  form_->typed(field, source.Text());
  showProblems();
  // Refused text previews the length the field was given, not that of an
  // accepted prefix of it, which the preview may already show.
  return liveNotch();
}

void customSizeEditor::displaySize_TextChange() {
  if (updating) return;
  if (auto notch = takeTyped(SizeField::ScreenWidth, *displaySize_)) {
    // After a refusal, forNotchWindow gives the length the field was last given, so the preview
    // never shows the refused text.
    notch->screenWidthInMM = form_->forNotchWindow(SizeField::ScreenWidth);
    // A length changes the notch's shape, so the notch refits at once instead of only redrawing.
    notch->updateNotch(notchWindow::Refit::Immediate, "customSizeEditor.displaySize.TextChange");
  }
}

void customSizeEditor::notchWidth_TextChange() {
  if (updating) return;
  if (auto notch = takeTyped(SizeField::NotchWidth, *notchWidth_)) {
    notch->setNotchWidthInMM(form_->forNotchWindow(SizeField::NotchWidth));
    notch->updateNotch(notchWindow::Refit::Immediate, "customSizeEditor.notchWidth.TextChange");
  }
}

void customSizeEditor::notchHeight_TextChange() {
  if (updating) return;
  if (auto notch = takeTyped(SizeField::NotchHeight, *notchHeight_)) {
    notch->setNotchHeightinMM(form_->forNotchWindow(SizeField::NotchHeight));
    notch->updateNotch(notchWindow::Refit::Immediate, "customSizeEditor.notchHeight.TextChange");
  }
}

void customSizeEditor::notchColor_colorChanged() {
  if (updating) return;
  if (auto notch = liveNotch()) {
    // Colour is applied with Invalidate alone, without the refit the length handlers ask for.
    notch->setNotchColor(notchColor_->corvaneColor());
    notch->Invalidate();
  }
}

void customSizeEditor::notchCameraVisible_Action() {
  if (updating) return;
  if (auto notch = liveNotch()) {
    notch->setCameraVisible(notchCameraVisible_->Value());
    notch->Invalidate();
  }
}

// There is no `updating` guard here: the handler only enables the height field and colours its
// label, and it touches neither the form nor the notch.
void customSizeEditor::lockHeightToMenubar_Action() {
  const bool locked = lockHeightToMenubar_->Value();
  // A locked height is not typed, so the field is disabled and its label drawn in the system's
  // disabled text colour.
  notchHeight_->setEnabled(!locked);
  calibration::setTextSystemColor(
      tLabel(2), locked ? ns::Color::disabledControlTextColor().get() : ns::Color::labelColor().get());
}

void customSizeEditor::manualScreenSizeUnits_Change() {
  if (updating) return;
  // The form keeps its millimetres and changes only its unit, so 25.4 mm shown as 25.4 reappears
  // as 1 in inches. The scope keeps the rewritten texts away from the TextChange handlers.
  Pelkit::ControlFillingScope rewriting(updating);
  form_->setUnit(selectedUnit());
  showFieldTexts();
  showProblems();
}

void customSizeEditor::resetButton_Action() {
  // Only the notch's width and height are reset; the screen width and the other controls keep
  // their values.
  form_->resetNotchSize();
  {
    // The scope covers just the two setText calls so they are not taken as typing; showProblems
    // then shows the reset fields' state.
    Pelkit::ControlFillingScope rewriting(updating);
    notchWidth_->setText(form_->text(SizeField::NotchWidth));
    notchHeight_->setText(form_->text(SizeField::NotchHeight));
  }
  showProblems();
  // The handlers were held off, so the preview is given the reset lengths here directly.
  if (auto notch = liveNotch()) {
    notch->setNotchWidthInMM(form_->forNotchWindow(SizeField::NotchWidth));
    notch->setNotchHeightinMM(form_->forNotchWindow(SizeField::NotchHeight));
    notch->updateNotch(notchWindow::Refit::Immediate, "customSizeEditor.resetButton.Action");
  }
}

void customSizeEditor::saveButton_Action() {
  // The default button answers Return; a refused length is never stored.
  if (!form_->acceptable()) return;
  const calibration::CustomSizeSettings settings =
      form_->settingsToStore(notchColor_->corvaneColor(), notchCameraVisible_->Value(), lockHeightToMenubar_->Value());
  store(settings);
  // The preview has applied everything but the lock, which the notch reads
  // at its refit: refit now so that the stored lock is seen at once.
  if (settings.lockToMenuBarHeight != previousLock_) {
    if (auto notch = liveNotch()) notch->updateNotch(notchWindow::Refit::Animated, "customSizeEditor.saveButton.Action");
  }
  // The sheet closes only after the defaults have been written.
  Close();
}

void customSizeEditor::cancelButton_Action() {
  if (auto notch = liveNotch()) {
    // Each previewed value is put back from the stored copy. The lock is never sent to the notch
    // while editing, so it needs no restoring.
    const calibration::CustomSizeSettings& previous = form_->previous();
    notch->setNotchWidthInMM(previous.notchWidthInMM);
    notch->setNotchHeightinMM(previous.notchHeightInMM);
    notch->screenWidthInMM = previous.simulatedScreenWidthInMM;
    notch->setNotchColor(previous.notchColor);
    notch->setCameraVisible(!previous.cameraHidden);
    // Animated, so the notch visibly moves back to its stored shape.
    notch->updateNotch(notchWindow::Refit::Animated, "customSizeEditor.cancelButton.Action");
  }
  Close();
}
