#pragma once
// A shown window for the custom controls' tests, with the program's launch
// set-up done as the program does it: the bridge, the kit's flags, AppKit's
// supplements (layers, view animation) and the canvas hooks.

#include "corvane/tests/ControlWindow.h"

#include "corvane/Canvas.h"
#include "corvane/Graphics.h"

#include <memory>

namespace controls_test {

class ControlsWindow : public corvane_test::ControlWindow {
 protected:
  void SetUp() override;
  // Closes the window while the native side is still whole.
  void TearDown() override;

  // A canvas control that paints itself in one colour.
  std::shared_ptr<crv::Canvas> addPlainCanvas(const base::IntRect& bounds, crv::Color color);

  // The pixel of the screen at a point of a control, once it shows
  // `expected` there (each channel within `tolerance`), or as it is when the
  // generous deadline passes.
  skelby::test::Pixel pixelOnceItIs(const crv::Control& control, int x, int y, skelby::test::Pixel expected,
                                    int tolerance = 0);
  skelby::test::Pixel pixelAt(const crv::Control& control, int x, int y) const;
  // Waits until the control's view has drawn what it was asked to draw.
  void drawn(const crv::Control& control);
};

skelby::test::Pixel pixelOf(crv::Color color);
bool near(skelby::test::Pixel a, skelby::test::Pixel b, int tolerance);

}  // namespace controls_test
