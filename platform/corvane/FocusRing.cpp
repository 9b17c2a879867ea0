/*
 * Draws the focus ring as a wide band with a thin line inset inside it, in colours chosen against
 * what lies behind the control. That colour comes from walking outward through parents and hosts
 * to the first drawn control that fills its area, then to the window's background.
 * hasKeyboardFocus tells whether a view is the first responder of the key window.
 * drawFocusRingInView renders the ring into a picture the size of a view and lays it over that
 * view.
 */
#include "FocusRing.h"

#include "ContainerControl.h"
#include "DrawnControl.h"
#include "Graphics.h"
#include "Picture.h"
#include "SystemColors.h"
#include "ViewDrawing.h"
#include "WindowObject.h"
#include "objc/ns/View.h"
#include "objc/ns/Window.h"

#include <algorithm>

namespace crv {

namespace {

// The control whose view holds this one's: its parent, else its host.
const Control* around(const Control& control) {
  // The parent is preferred; the host is used only for a control without one.
  if (control.Parent() != nullptr) return control.Parent();
  return control.Host();
}

}  // namespace

Color colorBehind(const Control& control) {
  for (const Control* outer = around(control); outer != nullptr; outer = around(*outer)) {
    if (const auto* drawn = dynamic_cast<const DrawnControl*>(outer)) {
      // Drawn controls that fill nothing, such as transparent ones, are skipped and the walk goes
      // further out.
      if (const std::optional<Color> fill = drawn->Fill()) return *fill;
    }
  }
  const Window* window = control.parentWindow();
  // No filling control outside: the window's background, else white.
  return window != nullptr ? window->BackgroundColor() : kWhite;
}

void drawFocusRing(Graphics& g, const FocusRingShape& shape, Color behind) {
  const FocusRingColors colors = focusRingColors(FocusRingColor(), behind);
  const Color keptColor = g.DrawingColor();
  // The caller's colour and pen are saved here and restored at the end, so drawing the ring leaves
  // the Graphics as it was.
  const double keptPen = g.PenSize();
  const base::DoubleRect& r = shape.outer;
  g.setPenSize(kFocusRingBand);
  g.setDrawingColor(colors.band);
  g.DrawRoundRectangle(r.x(), r.y(), r.width(), r.height(), shape.cornerArc, shape.cornerArc);
  const double inset = kFocusRingBand;
  // The inner arc shrinks by twice the band, never below 0. With a band of 3, an arc of 10 gives
  // 4, and an arc of 4 gives 0.
  const double innerArc = std::max(shape.cornerArc - 2 * inset, 0.0);
  g.setPenSize(kFocusRingLine);
  g.setDrawingColor(colors.line);
  g.DrawRoundRectangle(r.x() + inset, r.y() + inset, r.width() - 2 * inset, r.height() - 2 * inset, innerArc, innerArc);
  g.setPenSize(keptPen);
  g.setDrawingColor(keptColor);
}

bool hasKeyboardFocus(id view) {
  if (view == nil) return false;
  const ns::Window window(ns::View(view).window());
  return window && window.isKeyWindow() && window.firstResponder() == view;
}

void drawFocusRingInView(id view, const FocusRingShape& shape) {
  const base::DoubleRect bounds = ns::View(view).bounds();
  const int width = static_cast<int>(bounds.width()), height = static_cast<int>(bounds.height());
  // A view narrower or shorter than one point draws nothing.
  if (width < 1 || height < 1) return;
  const Control* control = Control::fromNative(view);
  const Window* window = Window::fromNative(ns::View(view).window());
  // A view with no control takes its window's background, or white without a window.
  const Color behind = control != nullptr ? colorBehind(*control) : window != nullptr ? window->BackgroundColor() : kWhite;
  Picture ring(width, height);
  drawFocusRing(ring.graphics(), shape, behind);
  putPictureInView(ring, bounds, PictureDrawing::Over);
}

}  // namespace crv
