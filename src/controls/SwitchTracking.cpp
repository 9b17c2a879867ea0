/*
 * Tracks one press of the switch through a click or a drag, moving the knob while dragging and
 * classifying the release by phase and value.
 */
#include "SwitchTracking.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace controls {

using namespace switch_geometry;

void SwitchTracking::press(int x, double knobX, bool value) {
  phase_ = Phase::Pressed;
  pressX_ = x;
  // The offset keeps the pointer's grip on the knob: pressing at 30 over a knob at 17.5 stores 12,
  // so the knob then sits at x - 12.
  dragOffset_ = static_cast<int>(x - knobX);
  valueAtPress_ = value;
}

bool SwitchTracking::drag(int x, Knob& knob) {
  switch (phase_) {
    case Phase::Idle:
      return false;
    case Phase::Pressed:
      if (std::abs(pressX_ - x) > kDragThreshold) phase_ = Phase::Dragging;
      return false;
    case Phase::Dragging:
      break;
  }
  const double position = std::clamp(static_cast<double>(x - dragOffset_), kKnobOff, kKnobOn);
  if (position == knob.position) return false;
  knob.position = position;
  knob.value = position > kKnobMiddle;
  return true;
}

SwitchTracking::Release SwitchTracking::release(bool value) {
  // Every release returns to Idle, so the next press starts fresh whatever happened before.
  const Phase ended = std::exchange(phase_, Phase::Idle);
  switch (ended) {
    case Phase::Idle:
      return Release::None;
    case Phase::Pressed:
      return Release::Click;
    case Phase::Dragging:
      break;
  }
  return value == valueAtPress_ ? Release::DragKeptValue : Release::DragChangedValue;
}

}  // namespace controls
