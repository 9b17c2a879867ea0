/*
 * Draws the drop highlight on a canvas placed over a native view: the setters store the corner
 * radius, inset and drawing flag and invalidate, and the paint handler draws nothing until
 * shouldDraw is set, then an outline or a glow according to mode. show and hide flip the flag and
 * raise changed; hide also resets the radius and inset to 0.
 */
#include "TKDropRing.h"

#include "DropRingShapes.h"
#include "bridge/AppKit.h"
#include "corvane/ContainerControl.h"
#include "corvane/Graphics.h"
#include "corvane/SystemColors.h"
#include "kit/ValueConversionNames.h"
#include "objc/ns/Color.h"
#include "objc/ns/View.h"

namespace controls {

TKDropRing::TKDropRing(crv::Window& window, const base::IntRect& bounds) : crv::Canvas(window, bounds) {
  Paint = [this](crv::Graphics& g) { Event_Paint(g); };
  // Laid over the view a drag hovers over, the ring must not take that drag
  // (nor the mouse) from the view.
  setTakesPointer(false);
}

void TKDropRing::setCornerRadius(double radius) {
  if (radius == mcornerRadius) return;
  mcornerRadius = radius;
  Invalidate(true);
}

void TKDropRing::setInset(double inset) {
  if (inset == minset) return;
  minset = inset;
  Invalidate(true);
}

void TKDropRing::setShouldDraw(bool draw) {
  mshouldDraw = draw;
  Invalidate(true);
}

void TKDropRing::show() {
  setShouldDraw(true);
  if (changed) changed();
}

void TKDropRing::hide() {
  setShouldDraw(false);
  clearCursor();
  setCornerRadius(0);
  setInset(0);
  if (changed) changed();
}

void TKDropRing::showInNSView(objc::Handle handle) {
  const ns::View target(objc::objectOf(handle));
  // Only image views get this inset and rounding; any other target keeps the radius and inset set
  // last.
  if (target.isKindOf("NSImageView")) {
    setInset(2.0);
    setCornerRadius(8.0);
  }
  const ns::View ring(native());
  target.addSubview(ring);
  // The target's bounds are in its own coordinates, which after addSubview are the ring's
  // superview coordinates, so the ring covers the target exactly.
  ring.setFrame(target.bounds());
  setShouldDraw(true);
  ring.setNeedsDisplay(true);
}

void TKDropRing::showInControl(crv::Control& control) { showInNSView(control.Handle()); }

void TKDropRing::showInContainerControl(crv::ContainerControl& container) { showInNSView(container.Handle()); }

void TKDropRing::Event_Paint(crv::Graphics& g) {
  if (!mshouldDraw) return;
  switch (mode) {
    case drawMode::ring:
      paintRing(g);
      break;
    case drawMode::glow:
      paintGlow(g);
      break;
  }
}

void TKDropRing::paintRing(crv::Graphics& g) const {
  g.setDrawingColor(Pelkit::corvaneColorFromNSColor(ns::Color::selectedControlColor().get()));
  g.setPenSize(kDropRingPen);
  const RingOutline outline = ringOutline(g.Width(), g.Height(), minset, mcornerRadius);
  // The one corner radius serves as both the arc's width and its height.
  if (outline.rounded) {
    g.DrawRoundRectangle(outline.left, outline.top, outline.width, outline.height, mcornerRadius, mcornerRadius);
  } else {
    g.DrawRectangle(outline.left, outline.top, outline.width, outline.height);
  }
}

void TKDropRing::paintGlow(crv::Graphics& g) const {
  // Each ring replaces what lies below it, its transparency included.
  g.setBlendMode(crv::BlendMode::Copy);
  const GlowPlan plan = glowPlan(g.Width(), g.Height(), crv::HighlightColor());
  g.setPenSize(kGlowPen);
  g.setAntiAlias(false);
  for (const GlowRing& ring : plan.rings) {
    g.setDrawingColor(ring.color);
    // Each ring is centred: in a 32-wide canvas a 20-point ring starts at (32 - 20) / 2 = 6.
    g.DrawOval((g.Width() - ring.diameter) / 2, (g.Height() - ring.diameter) / 2, ring.diameter, ring.diameter);
  }
  g.setDrawingColor(plan.innerColor);
  g.FillOval((g.Width() - plan.innerDiameter) / 2, (g.Height() - plan.innerDiameter) / 2, plan.innerDiameter,
             plan.innerDiameter);
  // Restores antialiasing and the Normal blend mode for whatever draws on this graphics next.
  g.setAntiAlias(true);
  g.setBlendMode(crv::BlendMode::Normal);
}

}  // namespace controls
