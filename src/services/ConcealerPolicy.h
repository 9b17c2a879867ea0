#pragma once
// Whether the wallpaper-tint concealer conceals a window, and with which
// greys. Pure.

#include <optional>

namespace services {

// Calibrated-RGB grey levels (alpha 1) of the concealment.
inline constexpr double kToolbarGreyLight = 0.985;
inline constexpr double kToolbarGreyDark = 0.16;
inline constexpr double kWindowGreyDark = 0.09;
inline constexpr double kWindowGreyLight = 0.96;

struct ConcealerInputs {
  bool concealmentActive = false;     // the application-wide switch
  bool reduceDesktopTinting = false;  // the system's own setting
  bool isMainWindow = false;
  bool forceForThisWindow = false;
};

// Concealment is in force for the main window while the switch is on and the
// system does not already reduce tinting, or whenever the window forces it.
bool blocksWallpaperTinting(const ConcealerInputs& inputs);

struct ConcealerGreys {
  double window;
  double toolbar;
};
ConcealerGreys concealerGreys(bool dark);

}  // namespace services
