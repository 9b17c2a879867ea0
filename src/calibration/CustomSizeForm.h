#pragma once
// What the custom size editor holds between opening and OK or Cancel: the
// settings as read when it opened (Cancel gives them back to the notch), the
// three lengths, the unit, and the settings OK stores.

#include "TypedLength.h"
#include "corvane/PackedColor.h"

namespace calibration {

// The notch's default size, which a stored 0 stands for.
inline constexpr double kDefaultNotchWidthInMM = 35;
inline constexpr double kDefaultNotchHeightInMM = 5;

// The seven settings the editor reads and OK writes.
struct CustomSizeSettings {
  double customScreenWidthInMM = 0;
  double simulatedScreenWidthInMM = 0;  // what Cancel gives back to the notch
  double notchWidthInMM = 0;            // 0: the default
  double notchHeightInMM = 0;           // 0: the default
  crv::Color notchColor = crv::kBlack;
  bool cameraHidden = false;
  bool lockToMenuBarHeight = false;
  friend bool operator==(const CustomSizeSettings&, const CustomSizeSettings&) = default;
};

enum class SizeField { ScreenWidth, NotchWidth, NotchHeight };

class CustomSizeForm {
 public:
  CustomSizeForm(const CustomSizeSettings& stored, LengthUnit unit);

  // The settings as read at opening, a stored 0 notch size read as the default.
  const CustomSizeSettings& previous() const { return previous_; }

  LengthUnit unit() const { return unit_; }
  // Changes what the fields show; they are written again from the lengths
  // they hold, which a refused typing leaves as they were.
  void setUnit(LengthUnit unit);

  const LengthField& field(SizeField which) const;
  std::string text(SizeField which) const { return field(which).text(unit_); }
  // The user typed into a field: true when taken (then preview it).
  bool typed(SizeField which, std::string_view text);
  // The notch size back to 35 x 5 mm.
  void resetNotchSize();
  // OK is offered only while every field holds a length.
  bool acceptable() const;

  // What the notch window is given for a field: its millimetres, the notch's
  // default size as 0 (the notch window's own way of saying "default").
  double forNotchWindow(SizeField which) const;

  // What OK stores: the lengths held (exactly as read, unless typed), and the
  // colour, camera and lock as the sheet shows them.
  CustomSizeSettings settingsToStore(crv::Color color, bool cameraVisible, bool lockToMenuBarHeight) const;

 private:
  LengthField& mutableField(SizeField which);

  CustomSizeSettings previous_;
  LengthUnit unit_;
  LengthField screenWidth_{shell::LengthKind::SimulatedScreenWidth, ZeroLength::Taken};
  LengthField notchWidth_{shell::LengthKind::NotchWidth, ZeroLength::Taken};
  LengthField notchHeight_{shell::LengthKind::NotchHeight, ZeroLength::Taken};
};

}  // namespace calibration
