#pragma once
// The drawn switch's mouse handling: a press, then either a click (released
// within 5 points of horizontal movement) or a drag that carries the knob
// with the pointer between its two ends. Pure: the switch keeps its value and
// knob position and acts on what release() answers.

#include "SwitchGeometry.h"

namespace controls {

class SwitchTracking {
 public:
  // What a drag moves: the switch's stored value and its knob position.
  struct Knob {
    bool value = false;
    double position = switch_geometry::kKnobOff;
  };

  enum class Phase { Idle, Pressed, Dragging };
  enum class Release {
    None,              // no press was tracked
    Click,             // the switch toggles through its value setter
    DragKeptValue,     // the drag ended on the side it began
    DragChangedValue,  // the drag ended on the other side: raise Action once
  };

  // Mouse down at x; `knobX` is the knob's left edge in control points as
  // last painted.
  void press(int x, double knobX, bool value);
  // Answers true when the knob moved (the switch repaints). The drag begins
  // once the pointer is more than 5 points from the press; the knob follows
  // from the next drag event on, kept between its ends, and the value reads
  // on while the knob is past the middle. The vertical position plays no part.
  bool drag(int x, Knob& knob);
  // The button went up; `value` is the switch's value now.
  Release release(bool value);

  Phase phase() const { return phase_; }

 private:
  Phase phase_ = Phase::Idle;
  int pressX_ = 0;
  int dragOffset_ = 0;  // press x minus the knob's edge, fraction dropped
  bool valueAtPress_ = false;
};

}  // namespace controls
