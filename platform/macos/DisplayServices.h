#pragma once
// Display services in the shapes the program knows from its home platform,
// answered from the current display list. An unknown display id answers zeros.

#include "base/Geometry.h"

#include <cstddef>
#include <cstdint>

namespace macos {

using CGDirectDisplayID = std::uint32_t;

base::DoubleSize CGDisplayScreenSize(CGDirectDisplayID display);   // millimetres
bool CGDisplayIsBuiltin(CGDirectDisplayID display);
bool CGDisplayIsMain(CGDirectDisplayID display);
std::uint32_t CGDisplayVendorNumber(CGDirectDisplayID display);
std::uint32_t CGDisplayModelNumber(CGDirectDisplayID display);
std::uint32_t CGDisplaySerialNumber(CGDirectDisplayID display);
std::size_t CGDisplayPixelsWide(CGDirectDisplayID display);
std::size_t CGDisplayPixelsHigh(CGDirectDisplayID display);
CGDirectDisplayID CGMainDisplayID();

// The window level of the notch: above the menu bar and every other window
// (above GNUstep's highest standard level, the screen saver's 1000).
inline constexpr long kShieldingWindowLevel = 2000;
inline long CGShieldingWindowLevel() { return kShieldingWindowLevel; }

}  // namespace macos
