#include "NonVisualControl.h"

#include "Window.h"

namespace crv {

NonVisualControl::NonVisualControl(Window& window) : Control(window) {}

void NonVisualControl::Open() {
  if (opened_) return;
  opened_ = true;
  Event_Open();
}

void NonVisualControl::Close() {
  if (!opened_ || closed_) return;
  closed_ = true;
  Event_Close();
}

}  // namespace crv
