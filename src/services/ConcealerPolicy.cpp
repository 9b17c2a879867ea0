#include "ConcealerPolicy.h"

namespace services {

bool blocksWallpaperTinting(const ConcealerInputs& in) {
  const bool active = in.concealmentActive && !in.reduceDesktopTinting;
  return (active && in.isMainWindow) || in.forceForThisWindow;
}

ConcealerGreys concealerGreys(bool dark) {
  return dark ? ConcealerGreys{kWindowGreyDark, kToolbarGreyDark}
              : ConcealerGreys{kWindowGreyLight, kToolbarGreyLight};
}

}  // namespace services
