#include "NotchSettings.h"

#include <cmath>

namespace shell {

unsigned long notchCollectionBehavior(const NotchSpaceOptions& options) {
  unsigned long behavior = 0;
  if (!options.showInOneSpace) behavior += kCanJoinAllSpaces;
  if (!options.hiddenInExpose) behavior += kStationary;
  if (!options.hiddenInFullScreen) behavior += kFullScreenAuxiliary;
  return behavior;
}

long notchOpeningScreen(long storedIndex, long screenCount) {
  if (storedIndex >= screenCount || storedIndex < 1) return 0;
  return storedIndex;
}

bool dragShouldStart(double x, double pressX) { return std::fabs(x - pressX) > kDragThreshold; }

}  // namespace shell
