/*
 * Runs the sheet in which the user enters a display's physical panel width and height. setMaScreen
 * must run before the sheet does anything: it picks the display (the main one when given none),
 * builds the form from the display's facts and fills every label. Until then form_ is empty and
 * the handlers return early. Typing goes through fieldTextChanged into the form, which then
 * refreshes the problem labels, the Save button and the calculated diagonal and DPI. Save writes
 * the form's calibration to the display as its custom physical size; Cancel closes without
 * touching the display, and closing releases the retained icon.
 */
#include "screenCalibration.h"

#include "SheetControls.h"
#include "corvane/Exceptions.h"
#include "corvane/GroupBox.h"
#include "corvane/ImageWell.h"
#include "corvane/Label.h"
#include "corvane/PopupMenu.h"
#include "corvane/PushButton.h"
#include "corvane/TextFieldControl.h"
#include "objc/ns/Color.h"
#include "objc/ns/Screen.h"
#include "kit/ControlFillingScope.h"
#include "shell/TKScreenInfo.h"

using calibration::PanelSide;

namespace {

// Copies the display's facts into the plain value the form is built from.
calibration::CalibrationDisplay factsOf(const TKScreenInfo& display) {
  return calibration::CalibrationDisplay{
      .name = display.name(),
      .vendorNumber = display.vendorNumber(),
      .modelNumber = display.modelNumber(),
      .pointSize = display.pointSize(),
      .backingScaleFactor = display.backingScaleFactor(),
      .pixelSize = display.pixelSize(),
      .systemPhysicalSizeInmm = display.systemPhysicalSizeInmm,
      .customPhysicalSizeInmm = display.customPhysicalSizeInmm(),
  };
}

std::shared_ptr<TKScreenInfo> mainDisplay() {
  const ns::Array screens = ns::Screen::screens();
  // Null when the system lists no screens; setMaScreen then throws.
  if (screens.count() == 0) return nullptr;
  // Index 0 of NSScreen's screens is the screen with the menu bar.
  return TKScreenInfo::createWithNSScreen(objc::handleOf(screens.objectAt(0)));
}

void showSecondary(crv::Label& label, const std::string& text) {
  label.setText(text);
  // Called again whenever the text is set, because setting the text returns the label to the plain
  // colour.
  calibration::setTextSystemColor(label, ns::Color::secondaryLabelColor().get());
}

void lockTopRight(crv::Control& control) {
  control.setLockLeft(false);
  // With the left edge unlocked and the right one locked, the control keeps its distance from the
  // right edge instead of stretching.
  control.setLockRight(true);
}

}  // namespace

// Low enough to hang inside the preferences window with a window manager's
// title bar above it; it grows with the window it is shown on.
screenCalibration::screenCalibration() : crv::Window(calibration::sheetOptions(500, 330, 330, 32000)) {
  // Closing is hooked so that Event_Close releases the retained icon.
  CreateControls();
  Closing = [this] { Event_Close(); };
}

screenCalibration::~screenCalibration() = default;

void screenCalibration::CreateControls() {
  using calibration::makeLabel;
  using calibration::makeLengthField;
  constexpr auto right = crv::TextAlignment::Right;
  screenName_ = makeLabel(*this, "screenName", -1, {64, 20, 300, 20}, "");
  screenName_->setFontSize(15);
  saveButton_ = calibration::makeButton(*this, "saveButton", {400, 290, 80, 20}, "Save");
  saveButton_->setDefault(true);
  cancelButton_ = calibration::makeButton(*this, "cancelButton", {308, 290, 80, 20}, "Cancel");
  cancelButton_->setCancel(true);
  saveButton_->setLockedEdges(crv::Edges::Right | crv::Edges::Bottom);
  cancelButton_->setLockedEdges(crv::Edges::Right | crv::Edges::Bottom);
  calibrationID_ = makeLabel(*this, "calibrationID", -1, {239, 20, 241, 20}, "", right);
  calibrationID_->setFontSize(15);
  lockTopRight(*calibrationID_);
  imageWell_ = add<crv::ImageWell>(base::IntRect{20, 20, 32, 32});
  imageWell_->setName("ImageWell1");
  UIDimensions_ = makeLabel(*this, "UIDimensions", -1, {64, 38, 300, 20}, "");
  unitsSelector_ = calibration::makeUnitPopup(*this, "unitsSelector", {20, 292, 80, 20});
  unitsSelector_->setLockTop(false);
  unitsSelector_->setLockBottom(true);
  groupBox_ = add<crv::GroupBox>(base::IntRect{20, 96, 460, 184}, "Calibration");
  groupBox_->setName("GroupBox2");
  groupBox_->setLockRight(true);

  // Makes the group box the parent of the given control.
  const auto inGroup = [this](crv::Control& control) { control.setParent(groupBox_.get()); };
  tLabels_[1] = makeLabel(*this, "tLabel", 1, {40, 120, 420, 46},
                          "Enter in the physical panel width and height of the display. Please note the panel is "
                          "where the content is displayed, not the physical size of the display.");
  tLabels_[1]->setMultiline(true);
  tLabels_[1]->setLockRight(true);
  tLabels_[2] = makeLabel(*this, "tLabel", 2, {40, 174, 120, 20}, "Panel Width:", right);
  tLabels_[3] = makeLabel(*this, "tLabel", 3, {40, 200, 120, 20}, "Panel Height:", right);
  // Narrow fields leave the reason beside each room to show whole.
  panelWidth_ = makeLengthField(*this, "panelWidth", {172, 172, 90, 22});
  panelHeight_ = makeLengthField(*this, "panelHeight", {172, 198, 90, 22});
  // These read "mm" only until showFieldTexts writes the form's unit label.
  units_[0] = makeLabel(*this, "unit", 0, {268, 174, 28, 20}, "mm");
  units_[1] = makeLabel(*this, "unit", 1, {268, 200, 28, 20}, "mm");
  tLabels_[4] = makeLabel(*this, "tLabel", 4, {40, 226, 120, 20}, "Diagonal Size:", right);
  tLabels_[5] = makeLabel(*this, "tLabel", 5, {40, 252, 120, 20}, "DPI:", right);
  calculatedDiagonalSize_ = makeLabel(*this, "calculatedDiagonalSize", -1, {172, 226, 168, 20}, "");
  calculatedDPI_ = makeLabel(*this, "calculatedDPI", -1, {172, 252, 168, 20}, "");
  // Index 0 is the width and 1 the height, matching the mapping in fieldProblem.
  fieldProblems_[0] = calibration::makeProblemLabel(*this, 0, {298, 174, 178, 20});
  fieldProblems_[1] = calibration::makeProblemLabel(*this, 1, {298, 200, 178, 20});
  for (crv::Control* control :
       {static_cast<crv::Control*>(tLabels_[1].get()), static_cast<crv::Control*>(tLabels_[2].get()),
        static_cast<crv::Control*>(tLabels_[3].get()), static_cast<crv::Control*>(panelWidth_.get()),
        static_cast<crv::Control*>(panelHeight_.get()), static_cast<crv::Control*>(units_[0].get()),
        static_cast<crv::Control*>(units_[1].get()), static_cast<crv::Control*>(tLabels_[4].get()),
        static_cast<crv::Control*>(tLabels_[5].get()), static_cast<crv::Control*>(calculatedDiagonalSize_.get()),
        static_cast<crv::Control*>(calculatedDPI_.get()), static_cast<crv::Control*>(fieldProblems_[0].get()),
        static_cast<crv::Control*>(fieldProblems_[1].get())}) {
    inGroup(*control);
  }
  resetButton_ = calibration::makeButton(*this, "resetButton", {390, 250, 70, 20}, "Reset");
  lockTopRight(*resetButton_);
  inGroup(*resetButton_);  // in the group, beside what it resets, clear of its title line
  systemPanelDimensions_ = makeLabel(*this, "systemPanelDimensions", -1, {152, 70, 328, 20}, "");
  tLabels_[0] = makeLabel(*this, "tLabel", 0, {20, 70, 120, 20}, "System Size Info:", right);
  // As the sheet reads.
  setTabOrder({panelWidth_, panelHeight_, resetButton_, unitsSelector_, cancelButton_, saveButton_});

  // The control openings: secondary texts (again whenever their text is
  // set, which goes back to plain text), and the icon without a frame.
  calibrationID_->Opening = [this] { showSecondary(*calibrationID_, calibrationID_->Text()); };
  UIDimensions_->Opening = [this] { showSecondary(*UIDimensions_, UIDimensions_->Text()); };
  imageWell_->Opening = [this] {
    imageWell_->setFrame(crv::ImageWell::FrameStyle::None);
    imageWell_->setImageScaling(crv::ImageWell::Scaling::ProportionallyUpOrDown);
    // maIcon_ is null before setMaScreen and after Event_Close, hence the check.
    if (maIcon_) imageWell_->setImage(maIcon_.get());
  };

  panelWidth_->TextChange = [this] { panelWidth_TextChange(); };
  panelHeight_->TextChange = [this] { panelHeight_TextChange(); };
  unitsSelector_->Change = [this] { unitsSelector_Change(); };
  resetButton_->Action = [this] { resetButton_Action(); };
  saveButton_->Action = [this] { saveButton_Action(); };
  cancelButton_->Action = [this] { cancelButton_Action(); };
}

crv::Label& screenCalibration::fieldProblem(PanelSide side) const {
  return *fieldProblems_.at(side == PanelSide::Width ? 0 : 1);
}

calibration::saveActionValues screenCalibration::saveAction() const {
  // Without a display set there is nothing to save, so the answer is noPendingSave.
  return form_ ? form_->saveAction() : calibration::saveActionValues::noPendingSave;
}

calibration::LengthUnit screenCalibration::selectedUnit() const { return calibration::selectedUnit(*unitsSelector_); }

void screenCalibration::setMaScreen(std::shared_ptr<TKScreenInfo> display) {
  // A sheet given no display calibrates the main one.
  if (!display) display = mainDisplay();
  // The throw comes before the scope and before any member changes, so a failed call leaves the
  // sheet as it was.
  if (!display) throw crv::NilObjectException("screenCalibration.maScreen: there is no display");
  // The scope on `updating` keeps fieldTextChanged from taking the texts written below as typing,
  // though it still refreshes the calculated labels.
  Pelkit::ControlFillingScope filling(updating);
  mmaScreen = std::move(display);
  screenName_->setText(mmaScreen->name());
  // The unit is chosen before the form is built, so the form and the pop-up agree.
  calibration::selectSystemUnit(*unitsSelector_);
  form_.emplace(factsOf(*mmaScreen), selectedUnit());
  showSecondary(*calibrationID_, form_->calibrationIDText());
  // Retained in maIcon_ so the image stays alive while the well shows it; Event_Close releases it.
  maIcon_ = objc::Ref::retain(objc::objectOf(mmaScreen->displayIcon()));
  imageWell_->setImage(maIcon_.get());
  showSecondary(*UIDimensions_, form_->uiDimensionsText());
  displaySystemInformation();
  showFieldTexts();
  showProblems();
  // What the user types as the sheet opens is the panel's width.
  panelWidth_->SetFocus();
}

void screenCalibration::displaySystemInformation() {
  // The system line is given in the selected unit, so unitsSelector_Change calls this again.
  if (form_) systemPanelDimensions_->setText(form_->systemLine());
}

void screenCalibration::updateCalculatedDimensions() {
  if (!form_) return;
  calculatedDiagonalSize_->setText(form_->calculatedDiagonalText());
  calculatedDPI_->setText(form_->calculatedDPIText());
}

void screenCalibration::showFieldTexts() {
  // Their TextChange handlers refresh the calculated labels.
  panelWidth_->setText(form_->text(PanelSide::Width));
  panelHeight_->setText(form_->text(PanelSide::Height));
  for (const auto& label : units_) label->setText(calibration::unitLabel(form_->unit()));
}

void screenCalibration::showProblems() {
  for (const PanelSide side : {PanelSide::Width, PanelSide::Height}) {
    calibration::showProblem(fieldProblem(side), form_->problem(side));
  }
  // Save follows the form's canSave(); saveButton_Action checks it again.
  saveButton_->setEnabled(form_->canSave());
}

void screenCalibration::panelWidth_TextChange() { fieldTextChanged(PanelSide::Width, *panelWidth_); }

void screenCalibration::panelHeight_TextChange() { fieldTextChanged(PanelSide::Height, *panelHeight_); }

void screenCalibration::fieldTextChanged(PanelSide side, const crv::TextField& field) {
  if (!form_) return;
  // While the program writes the texts, the form is not told of them. The calculated labels are
  // refreshed in either case, which showFieldTexts relies on.
  if (!updating) {
    form_->typed(side, field.Text());
    showProblems();
  }
  updateCalculatedDimensions();
}

void screenCalibration::unitsSelector_Change() {
  if (updating || !form_) return;
  Pelkit::ControlFillingScope rewriting(updating);
  // The form keeps its lengths and changes only its unit, so switching back and forth loses
  // nothing.
  form_->setUnit(selectedUnit());
  displaySystemInformation();
  showFieldTexts();
  showProblems();
  // What the user types as the sheet opens is the panel's width.
  panelWidth_->SetFocus();
}

void screenCalibration::resetButton_Action() {
  if (!form_) return;
  Pelkit::ControlFillingScope rewriting(updating);
  // Held under the scope so the rewritten texts are not taken as typing; showProblems then shows
  // the form's state after the reset.
  form_->reset();
  showFieldTexts();
  showProblems();
}

void screenCalibration::saveButton_Action() {
  // The default button answers Return; a refused length is never stored.
  if (!form_ || !form_->canSave()) return;
  // calibrationToSave may answer nothing; the display is then left untouched and the sheet still
  // closes.
  if (const auto calibration = form_->calibrationToSave()) mmaScreen->setCustomPhysicalSizeInmm(*calibration);
  Close();
}

// Nothing was written to the display while editing, so closing is all Cancel needs.
void screenCalibration::cancelButton_Action() { Close(); }

// Releases the icon retained in setMaScreen.
void screenCalibration::Event_Close() { maIcon_.reset(); }
