#pragma once
// Views hear viewDidChangeBackingProperties when their window lands on a
// display of another backing scale factor, as on the home platform. GNUstep
// draws every display at one scale and never sends it.

namespace crv {

// Starts watching windows' display changes (once per process; later calls do
// nothing).
void startBackingPropertiesNotices();

}  // namespace crv
