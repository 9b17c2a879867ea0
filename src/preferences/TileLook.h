#pragma once
// How a template tile looks and follows the mouse: the system colour that
// fills it in each state, whether its icon and caption are emphasised, and
// the mouse states a press moves it through.

#include "screenTemplate.h"

#include <string>

namespace preferences {

enum class mouseStatusValues { statusNormal = 0, statusHover = 1, statusPressed = 2 };

// A native colour by its NSColor class method, with the system effect to
// apply (0 none, 1 pressed, 4 rollover; only where the system has effects).
struct TileFill {
  std::string colorName;
  long systemEffect = 0;
  friend bool operator==(const TileFill&, const TileFill&) = default;
};

struct TileState {
  bool selected = false;
  mouseStatusValues mouse = mouseStatusValues::statusNormal;
  bool windowIsKey = false;
};

// The fill: pressed first, then unselected (hover or not), then selected in
// a key window or not. Systems with content colours (10.14 and later) use
// them; earlier ones the control colours, which show no hover.
TileFill tileFill(const TileState& state, bool systemHasContentColors);

// The caption and the icon take the emphasised text colour while the tile is
// selected or pressed.
inline bool tileEmphasised(bool selected, mouseStatusValues mouse) {
  return selected || mouse == mouseStatusValues::statusPressed;
}

// A point of the tile (its own points) counts as inside only strictly within
// its edges: a release on the border is outside.
inline bool insideTile(int x, int y, int width, int height) { return x > 0 && x < width && y > 0 && y < height; }

// While a press is dragged: pressed inside, hover outside.
inline mouseStatusValues statusWhileDragging(bool inside) {
  return inside ? mouseStatusValues::statusPressed : mouseStatusValues::statusHover;
}

// The bundle's template image that shows a template of that kind; a kind
// outside the known ones shows the generic display.
const char* templateIconName(screenTemplate::screenType type);

}  // namespace preferences
