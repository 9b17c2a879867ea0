#pragma once
// Small pieces both sizing sheets build their controls from.

#include "TypedLength.h"
#include "corvane/Label.h"
#include "corvane/TextFieldControl.h"
#include "corvane/WindowObject.h"

#include <memory>
#include <string>

namespace crv {
class PopupMenu;
class PushButton;
}  // namespace crv

namespace calibration {

// A resizable sheet of that size, titled "Untitled" as sheets are.
crv::Window::Options sheetOptions(int width, int height, int minimumHeight, int maximumHeight = 32000);

// A push button of the sheet under its name.
std::shared_ptr<crv::PushButton> makeButton(crv::Window& window, const char* name, const base::IntRect& frame,
                                            const std::string& caption);

// The unit pop-up: rows "Inches" (0) and "MM" (1), inches selected.
std::shared_ptr<crv::PopupMenu> makeUnitPopup(crv::Window& window, const char* name, const base::IntRect& frame);
LengthUnit selectedUnit(const crv::PopupMenu& popup);
// Selects the row of the unit the user's system measures in.
void selectSystemUnit(crv::PopupMenu& popup);

// A one-line label of a control array (index -1: none).
std::shared_ptr<crv::Label> makeLabel(crv::Window& window, const char* name, int index, const base::IntRect& frame,
                                      const std::string& text,
                                      crv::TextAlignment alignment = crv::TextAlignment::Default);

// A bordered length field without hint, mask or length limit.
std::shared_ptr<crv::TextField> makeLengthField(crv::Window& window, const char* name, const base::IntRect& frame);

// The small red line beside a field that says why its text is refused
// (empty while the text is a length).
std::shared_ptr<crv::Label> makeProblemLabel(crv::Window& window, int index, const base::IntRect& frame);
void showProblem(crv::Label& label, const std::string& problem);

// The label's text in a native system colour ("labelColor",
// "disabledControlTextColor" ...), as the system draws secondary texts.
void setTextSystemColor(crv::Label& label, id nativeColor);

}  // namespace calibration
