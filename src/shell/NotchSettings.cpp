#include "NotchSettings.h"

#include <cmath>

namespace shell {

unsigned long notchCollectionBehavior(bool showInOneSpace, bool hiddenInExpose, bool hiddenInFullScreen) {
  unsigned long behavior = 0;
  if (!showInOneSpace) behavior += kCanJoinAllSpaces;
  if (!hiddenInExpose) behavior += kStationary;
  if (!hiddenInFullScreen) behavior += kFullScreenAuxiliary;
  return behavior;
}

long notchOpeningScreen(long storedIndex, long screenCount) {
  if (storedIndex >= screenCount || storedIndex < 1) return 0;
  return storedIndex;
}

bool dragShouldStart(double x, double pressX) { return std::fabs(x - pressX) > kDragThreshold; }

}  // namespace shell
