/*
 * Carries the shared test window from set-up to tear-down and reads what reaches the screen. SetUp
 * runs the base window's set-up before the kit, view animation and canvas delegates are started,
 * and TearDown closes and drops the window before settling. The pixel helpers sample one screen
 * pixel at a point of a control and can poll until it matches an expected colour.
 */
#include "ControlsWindow.h"

#include "bridge/CorvaneCanvasDelegates.h"
#include "kit/LaunchSetup.h"
#include "macos/ViewAnimation.h"
#include "objc/ns/View.h"

#include <cstdlib>

namespace controls_test {

using skelby::test::Pixel;

void ControlsWindow::SetUp() {
  corvane_test::ControlWindow::SetUp();
  Pelkit::initWithArguments({});
  macos::installViewAnimation();
  CorvaneCanvasDelegates::init();
}

// A window that is already closed is not closed again; the reference is dropped before settle
// runs.
void ControlsWindow::TearDown() {
  if (window && !window->IsClosed()) window->Close();
  window.reset();
  settle();
}

std::shared_ptr<crv::Canvas> ControlsWindow::addPlainCanvas(const base::IntRect& bounds, crv::Color color) {
  auto canvas = window->add<crv::Canvas>(bounds);
  canvas->Paint = [color](crv::Graphics& g) {
    g.setDrawingColor(color);
    g.FillRectangle(0, 0, g.Width(), g.Height());
  };
  canvas->open();
  return canvas;
}

// ASSERT_TRUE here ends only this helper on a timeout, not the calling test; the extra settle
// follows the view's needsDisplay flag clearing.
void ControlsWindow::drawn(const crv::Control& control) {
  const ns::View view(control.native());
  ASSERT_TRUE(eventually([&] { return !view.needsDisplay(); }));
  settle();
}

Pixel ControlsWindow::pixelAt(const crv::Control& control, int x, int y) const {
  const int sx = screenX(control, x), sy = screenY(control, y);
  // A 1 by 1 grab is read back at the same screen coordinates it was taken at.
  return skelby::test::grabScreen(sx, sy, 1, 1).at(sx, sy);
}

Pixel ControlsWindow::pixelOnceItIs(const crv::Control& control, int x, int y, Pixel expected, int tolerance) {
  Pixel seen;
  // The result of eventually is ignored, so on timeout the last sample is returned and the
  // caller's check shows what was seen.
  eventually([&] {
    seen = pixelAt(control, x, y);
    return near(seen, expected, tolerance);
  });
  return seen;
}

Pixel pixelOf(crv::Color color) { return {color.red, color.green, color.blue}; }

// Alpha is not compared; with tolerance 2, (100,50,0) and (102,48,1) are near, but (103,50,0) is
// not.
bool near(Pixel a, Pixel b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

}  // namespace controls_test
