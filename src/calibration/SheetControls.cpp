/*
 * Builds the controls both calibration sheets share: the sheet's window options, named push
 * buttons, labels, length fields, the inches/millimetres pop-up and the small problem label beside
 * a field. Each maker adds its control to the given window through Window::add and names it, so a
 * sheet can reach it by name and index. The row order in makeUnitPopup, kept in kMetricRow, ties
 * makeUnitPopup, selectedUnit and selectSystemUnit together. showProblem and setTextSystemColor
 * colour a label's text with AppKit system colours.
 */
#include "SheetControls.h"

#include "bridge/AppKit.h"
#include "corvane/PopupMenu.h"
#include "corvane/PushButton.h"
#include "kit/MetricUnits.h"
#include "objc/ns/Color.h"

namespace calibration {

namespace {
// Must match the order of the row texts in makeUnitPopup; selectedUnit and selectSystemUnit both
// rely on it.
constexpr int kMetricRow = 1;  // rows: 0 "Inches", 1 "MM"
}  // namespace

crv::Window::Options sheetOptions(int width, int height, int minimumHeight, int maximumHeight) {
  crv::Window::Options options;
  options.kind = crv::Window::Kind::Sheet;
  options.bounds = {0, 0, width, height};
  options.title = "Untitled";
  // The opening width is also the minimum width, so the sheet can grow wider but never narrower
  // than it opens.
  options.minimumWidth = width;
  options.minimumHeight = minimumHeight;
  options.maximumHeight = maximumHeight;
  return options;
}

std::shared_ptr<crv::PushButton> makeButton(crv::Window& window, const char* name, const base::IntRect& frame,
                                            const std::string& caption) {
  auto button = window.add<crv::PushButton>(frame, caption);
  button->setName(name);
  return button;
}

std::shared_ptr<crv::PopupMenu> makeUnitPopup(crv::Window& window, const char* name, const base::IntRect& frame) {
  auto popup = window.add<crv::PopupMenu>(frame, std::vector<std::string>{"Inches", "MM"});
  popup->setName(name);
  popup->setSelectedRowIndex(0);
  return popup;
}

LengthUnit selectedUnit(const crv::PopupMenu& popup) {
  // Any row but the metric one, including no selection, reads as inches.
  return popup.SelectedRowIndex() == kMetricRow ? LengthUnit::Millimetres : LengthUnit::Inches;
}

void selectSystemUnit(crv::PopupMenu& popup) {
  // On a system that does not measure in metric the current row is left alone, so a fresh pop-up
  // stays at inches.
  if (Pelkit::usesMetricUnits()) popup.setSelectedRowIndex(kMetricRow);
}

std::shared_ptr<crv::Label> makeLabel(crv::Window& window, const char* name, int index, const base::IntRect& frame,
                                      const std::string& text, crv::TextAlignment alignment) {
  auto label = window.add<crv::Label>(frame, text);
  label->setName(name, index);
  label->setAlignment(alignment);
  return label;
}

std::shared_ptr<crv::TextField> makeLengthField(crv::Window& window, const char* name, const base::IntRect& frame) {
  auto field = window.add<crv::TextField>(frame);
  field->setName(name);
  return field;
}

std::shared_ptr<crv::Label> makeProblemLabel(crv::Window& window, int index, const base::IntRect& frame) {
  auto label = makeLabel(window, "fieldProblem", index, frame, "");
  label->setTabStop(false);
  label->setFontName("SmallSystem");
  return label;
}

void showProblem(crv::Label& label, const std::string& problem) {
  // The mark and the message together, in the system's red, so a refused
  // length cannot be missed beside its field.
  label.setText(problem.empty() ? std::string() : "\u26A0 " + problem);
  // An empty problem clears the text but leaves the colour as it was; the next non-empty problem
  // sets red again.
  if (!problem.empty()) setTextSystemColor(label, ns::Color::systemRedColor().get());
}

void setTextSystemColor(crv::Label& label, id nativeColor) {
  AppKit::setTextNSColor(AppKit::propertiesOf(label), objc::handleOf(nativeColor));
}

}  // namespace calibration
