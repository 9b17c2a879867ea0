/*
 * Chooses a template tile's fill colour and system effect from its selection, mouse and key-window
 * state, and maps each display kind to its icon name. The order of the tests gives a press
 * priority over selection, and selection priority over hover.
 */
#include "TileLook.h"

namespace preferences {

namespace {
constexpr long kEffectPressed = 1;
constexpr long kEffectRollover = 4;
}  // namespace

TileFill tileFill(const TileState& state, bool systemHasContentColors) {
  using enum mouseStatusValues;
  if (state.mouse == statusPressed) {
    return systemHasContentColors ? TileFill{"selectedContentBackgroundColor", kEffectPressed}
                                  : TileFill{"selectedControlColor", 0};
  }
  if (!state.selected) {
    if (!systemHasContentColors) return {"controlBackgroundColor", 0};
    // Hover shows only with content colours, through the rollover effect. The control colours give
    // hover and normal the same fill.
    return state.mouse == statusHover ? TileFill{"controlColor", kEffectRollover} : TileFill{"controlColor", 0};
  }
  if (state.windowIsKey) {
    return systemHasContentColors ? TileFill{"selectedContentBackgroundColor", 0}
                                  : TileFill{"alternateSelectedControlColor", 0};
  }
  return systemHasContentColors ? TileFill{"unemphasizedSelectedContentBackgroundColor", 0}
                                : TileFill{"secondarySelectedControlColor", 0};
}

const char* templateIconName(screenTemplate::screenType type) {
  switch (type) {
    case screenTemplate::screenType::laptopDisplay: return "laptopcomputerTemplate";
    case screenTemplate::screenType::desktopDisplay: return "desktopcomputerTemplate";
    case screenTemplate::screenType::customDisplay: return "display_2Template";
    case screenTemplate::screenType::notchedLaptopDisplay: return "laptopcomputerNotchedTemplate";
    // Generic breaks out to the shared default after the switch, which also serves any value
    // outside the enumerators.
    case screenTemplate::screenType::genericDisplay: break;
  }
  return "displayTemplate";
}

}  // namespace preferences
