#pragma once
// The drawn on/off switch's shapes, in points of the control (top-left
// origin): a 38 by 22 pill-shaped track centred in the control and a round
// knob of 20 that travels from 1 (off) to 17 (on) inside it. Pure.

namespace controls::switch_geometry {

inline constexpr double kTrackWidth = 38;
inline constexpr double kTrackHeight = 22;
inline constexpr double kKnobSize = 20;
inline constexpr double kKnobOff = 1;
inline constexpr double kKnobOn = kTrackWidth - kKnobSize - 1;  // 17
// A knob further right than this reads as on while it is dragged.
inline constexpr double kKnobMiddle = 8;
// Horizontal movement (points) beyond which a press becomes a drag.
inline constexpr int kDragThreshold = 5;

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

struct Origin {
  double x = 0, y = 0;
  friend bool operator==(const Origin&, const Origin&) = default;
};

// The track's top-left corner, centred and rounded to whole points (halves
// away from zero).
Origin trackOrigin(double controlWidth, double controlHeight);

Box track(Origin origin);
Box knob(Origin origin, double knobPosition);
Box knobShadow(Origin origin, double knobPosition);
// The track's outline in the native view's bottom-left coordinates, for the
// keyboard focus ring.
Box focusRingMask(double controlWidth, double controlHeight);
// The keyboard focus ring's outer edge: the track one point larger on every
// side, so that the ring hugs its outline; its corners are as round.
Box focusRing(Origin origin);
inline constexpr double kFocusRingArc = kTrackHeight + 2;

inline double knobEnd(bool on) { return on ? kKnobOn : kKnobOff; }

}  // namespace controls::switch_geometry
