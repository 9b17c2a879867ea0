#pragma once
// The sheet in which the user stores the real panel size of one display: its
// name, calibration id, icon and reported size, the typed width and height
// with the diagonal and density that follow, and Save, which sets (or after
// Reset removes) the display's calibration, so the notch there refits.

#include "CalibrationForm.h"
#include "corvane/WindowObject.h"
#include "objc/Ref.h"

#include <array>
#include <memory>
#include <optional>

namespace crv {
class GroupBox;
class ImageWell;
class Label;
class PopupMenu;
class PushButton;
class TextField;
}  // namespace crv
class TKScreenInfo;

class screenCalibration : public crv::Window {
 public:
  screenCalibration();
  ~screenCalibration() override;

  // The display being calibrated. Setting it fills the sheet and gives the
  // width field the keyboard; none stands for the main display.
  std::shared_ptr<TKScreenInfo> maScreen() const { return mmaScreen; }
  void setMaScreen(std::shared_ptr<TKScreenInfo> display);

  calibration::saveActionValues saveAction() const;

  std::shared_ptr<crv::Label> screenName() const { return screenName_; }
  std::shared_ptr<crv::Label> calibrationID() const { return calibrationID_; }
  std::shared_ptr<crv::ImageWell> ImageWell1() const { return imageWell_; }
  std::shared_ptr<crv::Label> UIDimensions() const { return UIDimensions_; }
  std::shared_ptr<crv::PopupMenu> unitsSelector() const { return unitsSelector_; }
  std::shared_ptr<crv::GroupBox> GroupBox2() const { return groupBox_; }
  std::shared_ptr<crv::TextField> panelWidth() const { return panelWidth_; }
  std::shared_ptr<crv::TextField> panelHeight() const { return panelHeight_; }
  std::shared_ptr<crv::Label> calculatedDiagonalSize() const { return calculatedDiagonalSize_; }
  std::shared_ptr<crv::Label> calculatedDPI() const { return calculatedDPI_; }
  std::shared_ptr<crv::Label> systemPanelDimensions() const { return systemPanelDimensions_; }
  std::shared_ptr<crv::PushButton> saveButton() const { return saveButton_; }
  std::shared_ptr<crv::PushButton> cancelButton() const { return cancelButton_; }
  std::shared_ptr<crv::PushButton> resetButton() const { return resetButton_; }
  crv::Label& tLabel(int index) const { return *tLabels_.at(index); }
  crv::Label& unit(int index) const { return *units_.at(index); }
  // Why the text of a field is refused; empty while it is a length.
  crv::Label& fieldProblem(calibration::PanelSide side) const;
  // The display's icon as the sheet holds it (nil when there is none).
  id maIcon() const { return maIcon_.get(); }

  void displaySystemInformation();
  void updateCalculatedDimensions();

 private:
  void CreateControls();
  void panelWidth_TextChange();
  void panelHeight_TextChange();
  void fieldTextChanged(calibration::PanelSide side, const crv::TextField& field);
  void unitsSelector_Change();
  void resetButton_Action();
  void saveButton_Action();
  void cancelButton_Action();
  void Event_Close();
  void showFieldTexts();
  void showProblems();
  calibration::LengthUnit selectedUnit() const;

  std::shared_ptr<TKScreenInfo> mmaScreen;
  objc::Ref maIcon_;
  bool updating = false;
  std::optional<calibration::CalibrationForm> form_;

  std::shared_ptr<crv::Label> screenName_, calibrationID_, UIDimensions_, calculatedDiagonalSize_, calculatedDPI_,
      systemPanelDimensions_;
  std::shared_ptr<crv::ImageWell> imageWell_;
  std::shared_ptr<crv::PopupMenu> unitsSelector_;
  std::shared_ptr<crv::GroupBox> groupBox_;
  std::shared_ptr<crv::TextField> panelWidth_, panelHeight_;
  std::shared_ptr<crv::PushButton> saveButton_, cancelButton_, resetButton_;
  std::array<std::shared_ptr<crv::Label>, 6> tLabels_;
  std::array<std::shared_ptr<crv::Label>, 2> units_;
  std::array<std::shared_ptr<crv::Label>, 2> fieldProblems_;
};
