#pragma once
// The sheet in which the user sets the Custom template's screen width and the
// notch's width, height, colour, camera dot and menu-bar lock. Every edit of
// a length, the colour or the camera is shown at once on the live notch;
// OK stores the seven settings, Cancel gives the notch back what it had.

#include "CustomSizeForm.h"
#include "corvane/SingleWindow.h"
#include "corvane/WindowObject.h"

#include <array>
#include <memory>
#include <optional>

namespace crv {
class CheckBox;
class Label;
class PopupMenu;
class PushButton;
class TextField;
}  // namespace crv
namespace controls {
class NSColorWell;
}
class notchWindow;

// One at a time: instance() gives the open sheet, or a new one that has read
// the settings (not yet shown), its screen-width field taking the keyboard.
class customSizeEditor : public crv::Window, public crv::SingleWindow<customSizeEditor> {
 public:
  customSizeEditor();
  ~customSizeEditor() override;

  std::shared_ptr<crv::TextField> displaySize() const { return displaySize_; }
  std::shared_ptr<crv::TextField> notchWidth() const { return notchWidth_; }
  std::shared_ptr<crv::TextField> notchHeight() const { return notchHeight_; }
  std::shared_ptr<crv::PushButton> saveButton() const { return saveButton_; }
  std::shared_ptr<crv::PushButton> cancelButton() const { return cancelButton_; }
  std::shared_ptr<crv::PushButton> resetButton() const { return resetButton_; }
  std::shared_ptr<controls::NSColorWell> notchColor() const { return notchColor_; }
  std::shared_ptr<crv::CheckBox> notchCameraVisible() const { return notchCameraVisible_; }
  std::shared_ptr<crv::CheckBox> lockHeightToMenubar() const { return lockHeightToMenubar_; }
  std::shared_ptr<crv::PopupMenu> manualScreenSizeUnits() const { return manualScreenSizeUnits_; }
  crv::Label& titleLabel(int index) const { return *titleLabels_.at(index); }
  crv::Label& tLabel(int index) const { return *tLabels_.at(index); }
  crv::Label& unitIndicator(int index) const { return *unitIndicators_.at(index); }
  // Why the length typed into a field (in SizeField order) is refused; empty
  // while it is a length.
  crv::Label& fieldProblem(calibration::SizeField field) const;

  // The length in millimetres as the selected unit shows it.
  std::string formatMMAsLocal(double millimetres) const;

 private:
  void CreateControls();
  void Event_Open();
  void displaySize_TextChange();
  void notchWidth_TextChange();
  void notchHeight_TextChange();
  void notchColor_colorChanged();
  void notchCameraVisible_Action();
  void lockHeightToMenubar_Action();
  void manualScreenSizeUnits_Change();
  void resetButton_Action();
  void saveButton_Action();
  void cancelButton_Action();

  // Takes what the user typed into a field; answers the live notch to
  // preview the length the field then holds on.
  std::shared_ptr<notchWindow> takeTyped(calibration::SizeField field, const crv::TextField& source);
  void showFieldTexts();
  void showProblems();
  calibration::LengthUnit selectedUnit() const;

  bool updating = false;
  std::optional<calibration::CustomSizeForm> form_;
  bool previousLock_ = false;

  std::array<std::shared_ptr<crv::Label>, 2> titleLabels_;
  std::array<std::shared_ptr<crv::Label>, 5> tLabels_;
  std::array<std::shared_ptr<crv::Label>, 3> unitIndicators_;
  std::array<std::shared_ptr<crv::Label>, 3> fieldProblems_;
  std::shared_ptr<crv::TextField> displaySize_, notchWidth_, notchHeight_;
  std::shared_ptr<crv::PushButton> saveButton_, cancelButton_, resetButton_;
  std::shared_ptr<controls::NSColorWell> notchColor_;
  std::shared_ptr<crv::CheckBox> notchCameraVisible_, lockHeightToMenubar_;
  std::shared_ptr<crv::PopupMenu> manualScreenSizeUnits_;
};
