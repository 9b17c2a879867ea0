#include "CurrentDisplay.h"

#include <cmath>
#include <cstdint>

namespace preferences {

screenTemplate::screenType displayKind(bool builtIn, std::string_view modelIdentifier) {
  using enum screenTemplate::screenType;
  if (!builtIn) return genericDisplay;
  // "MacBookPro18" contains "MacBook", so it is asked first.
  if (modelIdentifier.find("MacBookPro18") != std::string_view::npos) return notchedLaptopDisplay;
  if (modelIdentifier.find("MacBook") != std::string_view::npos) return laptopDisplay;
  if (modelIdentifier.find("iMac") != std::string_view::npos) return desktopDisplay;
  return genericDisplay;
}

namespace {
// A pixel side as a whole number for the megapixel count (the fraction
// dropped; a side that is no finite number counts as none).
std::int64_t wholePixels(double pixels) {
  return std::isfinite(pixels) ? static_cast<std::int64_t>(std::trunc(pixels)) : 0;
}
}  // namespace

std::string currentDisplayHelp(const DisplayFacts& display, std::string_view modelIdentifier, LengthUnit unit) {
  std::string help = display.name + "\n";
  help += "Diagonal: " + diagonalText(display.diagonalInMM) + "\"\n";
  help += "Dimensions: " + formatMMAsLocal(display.physicalSizeInMM.width, UnitSuffix::With, unit) + " x " +
          formatMMAsLocal(display.physicalSizeInMM.height, UnitSuffix::With, unit) + "\n";
  help += "Pixels: " + pixelCountText(display.pixelSize.width) + " x " + pixelCountText(display.pixelSize.height) +
          "; " + megaPixel(wholePixels(display.pixelSize.width), wholePixels(display.pixelSize.height)) + "\n";
  help += "DPI: " + dpiText(display.dpi.width) + " x " + dpiText(display.dpi.height) + "\n";
  help += "Mac: " + std::string(modelIdentifier);
  return help;
}

}  // namespace preferences
