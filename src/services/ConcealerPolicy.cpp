/*
 * Decides whether the wallpaper-tint concealer acts at all, whether a window conceals, and which
 * greys it uses.
 */
#include "ConcealerPolicy.h"

namespace services {

bool concealerActs(bool systemTintsWallpaper, bool disabled) { return systemTintsWallpaper && !disabled; }

bool blocksWallpaperTinting(const ConcealerFacts& facts) {
  // Short-circuiting means reduceDesktopTinting is called only while the switch is on. An empty
  // function counts as no reduction.
  const bool active = facts.concealmentActive && !(facts.reduceDesktopTinting && facts.reduceDesktopTinting());
  const bool main = active && facts.isMainWindow && facts.isMainWindow();
  return main || facts.forceForThisWindow;
}

std::optional<ConcealerGreys> concealerGreys(bool blocking, bool dark) {
  if (!blocking) return std::nullopt;
  return dark ? ConcealerGreys{kWindowGreyDark, kToolbarGreyDark} : ConcealerGreys{kWindowGreyLight, kToolbarGreyLight};
}

}  // namespace services
