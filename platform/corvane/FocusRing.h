#pragma once
// The keyboard focus ring: what marks the control that has the keys in the
// key window. A band in the system's focus colour, or black or white where
// that colour would not read against what lies round the control, with a thin
// line of the opposite lightness inside it (FocusRingColors.h), so that it
// shows on any fill: the window's background light or dark, a button's bezel,
// the accent colour of a selection. (GNUstep's own focus frame, a dotted black
// line, is lost on a dark background and on the border of a rounded button's
// bezel.)
//
// The ring lies inside its shape's outer edge, which a control chooses: its
// bounds, or the outline of what it draws (a switch's track).

#include "FocusRingColors.h"
#include "PackedColor.h"
#include "base/Geometry.h"
#include "objc/Runtime.h"

namespace crv {

class Control;
class Graphics;

struct FocusRingShape {
  base::DoubleRect outer;  // the ring's outer edge, in the drawing's points
  double cornerArc = 0;    // width and height of the corner ellipses; 0 square
};

// How far the ring reaches inside its outer edge: the band, then the line.
inline constexpr double kFocusRingBand = 2;
inline constexpr double kFocusRingLine = 1;

// What lies just outside a control's ring: the fill of the nearest control
// round it that fills its area, else its window's background.
Color colorBehind(const Control& control);

// Draws the ring in the system's focus colour, or in black or white where
// that would not read against `behind`.
void drawFocusRing(Graphics& g, const FocusRingShape& shape, Color behind);

// Whether `view` has the keys: it is the first responder of the key window.
bool hasKeyboardFocus(id view);

// Draws the ring over a native view the program does not paint itself,
// inside that flipped view's drawRect: (the shape in its points, y down),
// against what lies behind the view's control.
void drawFocusRingInView(id view, const FocusRingShape& shape);

}  // namespace crv
