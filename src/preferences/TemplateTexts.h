#pragma once
// The texts of the templates' help: lengths in the user's unit, pixel counts
// in megapixels, a display's diagonal and pixel density; and the localizable
// caption of the menu-bar lock.

#include "kit/MeasurementSystem.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace preferences {

// The unit lengths are shown in; Pelkit::usesMetricUnits() chooses
// millimetres ("AppleMetricUnits", else the locale).
enum class LengthUnit { Inches, Millimetres };
using Pelkit::kMetricUnitsKey;

// The length in the unit written with the pattern (by default up to three
// decimals), a trailing ".0" dropped, followed by "mm" or an inch mark when
// asked for: 346.7 mm is 346.7mm or 13.65".
enum class UnitSuffix { Without, With };
std::string formatMMAsLocal(double millimetres, UnitSuffix suffix, LengthUnit unit,
                            std::string_view pattern = "0.0##");

// The pixel count in megapixels to a tenth, a whole number without its
// ".0": (3456, 2234) is "7.7 megapixels", (2000, 1500) "3 megapixels".
std::string megaPixel(std::int64_t width, std::int64_t height);

// A diagonal in inches to a tenth without a trailing ".0"; 26.9 reads 27,
// as the panels sold as 27 inches measure.
std::string diagonalText(double diagonalInMM);

// A pixel density to the nearest whole number; "unknown" for a display that
// reports no physical size (an infinite or undefined density).
std::string dpiText(double dotsPerInch);

// A whole pixel count with thousands grouped: 3456 is "3,456".
std::string pixelCountText(double pixels);

// The caption of the menu-bar lock (options menu and custom size editor),
// in the language given ("" for the user's own), English by default.
std::string kLockHeightToMenubar(std::string_view language = {});

}  // namespace preferences
