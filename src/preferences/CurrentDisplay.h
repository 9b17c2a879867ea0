#pragma once
// The current display's template: the kind of display the notch is on and
// the help text that describes it.

#include "TemplateTexts.h"
#include "base/Geometry.h"
#include "screenTemplate.h"

#include <string>
#include <string_view>

namespace preferences {

// What the help text tells of a display, as its screen model answers.
struct DisplayFacts {
  std::string name;
  bool builtIn = false;
  double diagonalInMM = 0;
  base::DoubleSize physicalSizeInMM;  // the calibration, else the reported size
  base::DoubleSize pixelSize;
  base::DoubleSize dpi;
};

// The kind from the display and the computer's model identifier ("hw.model"):
// a built-in display of a notched laptop, of another laptop, of an all-in-one
// desktop; any other display is generic.
screenTemplate::screenType displayKind(bool builtIn, std::string_view modelIdentifier);

// Six lines: the name, the diagonal, the dimensions in the unit, the pixels
// with their megapixels, the pixel density and the computer's model.
std::string currentDisplayHelp(const DisplayFacts& display, std::string_view modelIdentifier, LengthUnit unit);

}  // namespace preferences
