#pragma once
// Whether the wallpaper-tint concealer acts, whether it conceals a window, and
// with which greys. Pure: the caller supplies the facts and applies the
// decision.

#include <functional>
#include <optional>

namespace services {

// Calibrated-RGB grey levels (alpha 1) of the concealment.
inline constexpr double kToolbarGreyLight = 0.985;
inline constexpr double kToolbarGreyDark = 0.16;
inline constexpr double kWindowGreyDark = 0.09;
inline constexpr double kWindowGreyLight = 0.96;

// Whether an update does anything at all: only where the system tints window
// backgrounds with the desktop picture (macOS 11 and later), and only while
// the concealer is not disabled.
bool concealerActs(bool systemTintsWallpaper, bool disabled);

struct ConcealerFacts {
  bool concealmentActive = false;  // the application-wide switch
  bool forceForThisWindow = false;
  // Asked only while the switch is on: the system already reduces tinting.
  std::function<bool()> reduceDesktopTinting;
  // Asked only while concealment of the active window is in force.
  std::function<bool()> isMainWindow;
};

// Concealment is in force for the main window while the switch is on and the
// system does not already reduce tinting, or whenever the window forces it.
bool blocksWallpaperTinting(const ConcealerFacts& facts);

// The greys of a concealing window in its appearance; none while it does not
// conceal (its standard background, no toolbar fill).
struct ConcealerGreys {
  double window;
  double toolbar;
};
std::optional<ConcealerGreys> concealerGreys(bool blocking, bool dark);

}  // namespace services
