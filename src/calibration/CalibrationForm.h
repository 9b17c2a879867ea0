#pragma once
// What the calibration sheet shows of one display and what its Save does:
// the display's texts, the panel size being edited in millimetres, the
// diagonal and density that follow from it, and the pending save.

#include "TypedLength.h"
#include "base/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace calibration {

// What the sheet reads of a display's model.
struct CalibrationDisplay {
  std::string name;
  std::uint32_t vendorNumber = 0;
  std::uint32_t modelNumber = 0;
  base::DoubleSize pointSize;
  double backingScaleFactor = 1;
  base::DoubleSize pixelSize;
  base::DoubleSize systemPhysicalSizeInmm;
  base::DoubleSize customPhysicalSizeInmm;  // (0, 0): none stored
};

enum class saveActionValues { noPendingSave = 0, saveEnteredSize = 1, clearCalibration = 2 };

enum class PanelSide { Width, Height };

class CalibrationForm {
 public:
  CalibrationForm(CalibrationDisplay display, LengthUnit unit);

  const CalibrationDisplay& display() const { return display_; }
  LengthUnit unit() const { return unit_; }
  // Rewrites what the sheet shows in the unit; the size and the pending save
  // stay as they are.
  void setUnit(LengthUnit unit);

  // "610-a012": the display's calibration key without its prefix.
  std::string calibrationIDText() const;
  // "UI Dimensions: 1,280 x 720 @2x" (nothing after the size at a scale of 1).
  std::string uiDimensionsText() const;
  // The reported panel: "685.8mm 597.7mm x 336.2mm @ 109 dpi".
  std::string systemLine() const;

  const LengthField& field(PanelSide side) const { return side == PanelSide::Width ? width_ : height_; }
  std::string text(PanelSide side) const { return field(side).text(unit_); }
  // The user typed into a field: true when taken.
  bool typed(PanelSide side, std::string_view text);
  // Back to the reported size; Save then removes the calibration.
  void reset();

  // The panel size the fields hold, in millimetres.
  base::DoubleSize panelSize() const { return {width_.millimetres(), height_.millimetres()}; }
  std::string calculatedDiagonalText() const;
  // "109 dpi"; "unknown" for a width of 0.
  std::string calculatedDPIText() const;

  saveActionValues saveAction() const { return saveAction_; }
  // Why the field's length cannot be saved, shown beside it: a refused
  // typing, or a side that is no panel side while the size typed is to be
  // saved (a display that reports none leaves a side at 0). Empty when none.
  std::string problem(PanelSide side) const;
  // Save is offered only while neither field has a problem.
  bool canSave() const { return problem(PanelSide::Width).empty() && problem(PanelSide::Height).empty(); }
  // The calibration Save sets, (0, 0) to remove it; none when Save stores nothing.
  std::optional<base::DoubleSize> calibrationToSave() const;

 private:
  std::string lengthText(double millimetres, std::string_view pattern) const;

  CalibrationDisplay display_;
  LengthUnit unit_;
  LengthField width_{shell::LengthKind::DisplayWidth, ZeroLength::Refused};
  LengthField height_{shell::LengthKind::DisplayHeight, ZeroLength::Refused};
  saveActionValues saveAction_ = saveActionValues::noPendingSave;
};

// A density from a pixel count across a length, to the nearest whole dot per
// inch: "109"; "unknown" when the length is 0 (or the density is not
// finite). The system line and the calculated label both take it, so one
// panel never shows two densities.
std::string densityText(double pixels, double millimetres);

}  // namespace calibration
