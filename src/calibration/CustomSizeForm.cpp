/*
 * Implements the custom size editor's model. The constructor keeps the stored settings with notch
 * sizes of 0 replaced by the defaults, and starts the three fields from them. Typing reaches the
 * fields through mutableField. forNotchWindow turns a default notch size back into 0.
 * settingsToStore rebuilds the settings from the lengths the fields hold.
 */
#include "CustomSizeForm.h"

namespace calibration {

CustomSizeForm::CustomSizeForm(const CustomSizeSettings& stored, LengthUnit unit) : previous_(stored), unit_(unit) {
  // With 0 read as the default, previous() and the notch fields show 35 x 5 instead of 0.
  if (previous_.notchWidthInMM == 0) previous_.notchWidthInMM = kDefaultNotchWidthInMM;
  if (previous_.notchHeightInMM == 0) previous_.notchHeightInMM = kDefaultNotchHeightInMM;
  screenWidth_.setMillimetres(previous_.customScreenWidthInMM);
  notchWidth_.setMillimetres(previous_.notchWidthInMM);
  notchHeight_.setMillimetres(previous_.notchHeightInMM);
}

const LengthField& CustomSizeForm::field(SizeField which) const {
  switch (which) {
    case SizeField::ScreenWidth: return screenWidth_;
    case SizeField::NotchWidth: return notchWidth_;
    case SizeField::NotchHeight: return notchHeight_;
  }
  // Reached only for a value outside the enum; it falls back to the screen width.
  return screenWidth_;
}

LengthField& CustomSizeForm::mutableField(SizeField which) {
  // Reuses the const lookup. The fields are not const members, so writing through the result is
  // allowed.
  return const_cast<LengthField&>(static_cast<const CustomSizeForm&>(*this).field(which));
}

void CustomSizeForm::setUnit(LengthUnit unit) {
  unit_ = unit;
  for (LengthField* f : {&screenWidth_, &notchWidth_, &notchHeight_}) f->setMillimetres(f->millimetres());
}

bool CustomSizeForm::typed(SizeField which, std::string_view text) { return mutableField(which).typed(text, unit_); }

void CustomSizeForm::resetNotchSize() {
  notchWidth_.setMillimetres(kDefaultNotchWidthInMM);
  notchHeight_.setMillimetres(kDefaultNotchHeightInMM);
}

bool CustomSizeForm::acceptable() const { return screenWidth_.valid() && notchWidth_.valid() && notchHeight_.valid(); }

double CustomSizeForm::forNotchWindow(SizeField which) const {
  const double millimetres = field(which).millimetres();
  // Exact comparison: a notch width of 35 goes to the notch window as 0, while 34.9 goes as 34.9.
  if (which == SizeField::NotchWidth && millimetres == kDefaultNotchWidthInMM) return 0;
  if (which == SizeField::NotchHeight && millimetres == kDefaultNotchHeightInMM) return 0;
  return millimetres;
}

CustomSizeSettings CustomSizeForm::settingsToStore(crv::Color color, bool cameraVisible,
                                                   bool lockToMenuBarHeight) const {
  // The simulated width takes the same screen width, so a later Cancel gives back what OK stored.
  // Notch sizes are stored as held, so a default size is stored as 35 or 5, not 0.
  return CustomSizeSettings{
      .customScreenWidthInMM = screenWidth_.millimetres(),
      .simulatedScreenWidthInMM = screenWidth_.millimetres(),
      .notchWidthInMM = notchWidth_.millimetres(),
      .notchHeightInMM = notchHeight_.millimetres(),
      .notchColor = color,
      .cameraHidden = !cameraVisible,
      .lockToMenuBarHeight = lockToMenuBarHeight,
  };
}

}  // namespace calibration
