#pragma once
// A non-visual control that turns its window's close into a 0.3 s fade:
// the window's CancelClose handler asks shouldAnimate (when the application
// is not quitting), calls animate and cancels the close; when the fade has
// finished the control closes the window for real. The keyboard goes on as
// the fade begins, and a window shown again while it fades stays, opaque.

#include "corvane/NonVisualControl.h"

namespace services {

class NSWindowCloseAnimation : public crv::NonVisualControl {
 public:
  using crv::NonVisualControl::NonVisualControl;

  // Whether a close of the window should become a fade now: the window is
  // there and visible, no fade has completed, and animations are on.
  bool shouldAnimate() const;
  // Starts the fade; returns before it has run.
  void animate();

 protected:
  void Event_Open() override {}

 private:
  void animatinoComplete();
  // Shown again while it fades: the fades so far end and their completions
  // close nothing.
  void stopFading();
  bool animated = false;
  int stops_ = 0;
};

}  // namespace services
