#include "NSColorWell.h"

#include "ActionForwarding.h"
#include "kit/ValueConversionNames.h"
#include "objc/ns/ColorWell.h"

namespace controls {

using ColorWellForwarding = ActionForwarding<NSColorWell>;

NSColorWell::NSColorWell(crv::Window& window, const base::IntRect& bounds) : crv::Canvas(window, bounds) {
  // The native well draws itself.
  Paint = [](crv::Graphics&) {};
}

// A well that goes without closing lets go of its target the same way.
NSColorWell::~NSColorWell() { disconnect(); }

void NSColorWell::disconnect() {
  if (!mNSColorWell) return;
  // The native well may outlive this control inside its view, and the colour
  // panel may still send it a change: it must not point at a released target.
  const ns::ColorWell well(mNSColorWell.get());
  well.setTarget(nil);
  well.setAction(nullptr);
  // The shared colour panel served this well alone: it goes with it, rather
  // than stay open over the windows that come later.
  const bool servedThePanel = well.isActive();
  well.deactivate();
  if (servedThePanel && ns::ColorPanel::sharedExists()) ns::ColorPanel::shared().close();
}

crv::Color NSColorWell::corvaneColor() const {
  if (!mNSColorWell) return crv::kBlack;
  return Pelkit::corvaneColorFromNSColor(ns::ColorWell(mNSColorWell.get()).color().get());
}

void NSColorWell::setCorvaneColor(crv::Color color) { setNSColorValue(objc::handleOf(Pelkit::NSColor(color))); }

objc::Handle NSColorWell::NSColorValue() const {
  return objc::handleOf(ns::ColorWell(mNSColorWell.get()).color().get());
}

void NSColorWell::setNSColorValue(objc::Handle color) {
  ns::ColorWell(mNSColorWell.get()).setColor(ns::Color(objc::objectOf(color)));
}

bool NSColorWell::active() const { return ns::ColorWell(mNSColorWell.get()).isActive(); }

void NSColorWell::setEnabled(bool enabled) {
  crv::Canvas::setEnabled(enabled);
  if (mNSColorWell) ns::ColorWell(mNSColorWell.get()).setEnabled(enabled);
}

void NSColorWell::activate() { ns::ColorWell(mNSColorWell.get()).activate(true); }

void NSColorWell::setShowsAlpha(bool shows) { ns::ColorPanel::shared().setShowsAlpha(shows); }

bool NSColorWell::handleAction(objc::Handle receiver, objc::Handle, objc::Handle) {
  if (auto well = ColorWellForwarding::controlFor(receiver); well && well->colorChanged) well->colorChanged();
  return false;
}

void NSColorWell::open() {
  if (IsOpen()) return;
  setTransparent(true);
  const ns::View canvasView(native());
  canvasView.setWantsLayer(true);
  mNSColorWell = ns::ColorWell::make({0, 0, double(Width()), double(Height())});
  const ns::ColorWell well(mNSColorWell.get());
  canvasView.addSubview(well);
  well.setAutoresizingMask(ns::ViewWidthSizable | ns::ViewHeightSizable);
  // A control that takes no focus keeps its native well from taking it on a click.
  well.setRefusesFirstResponder(!AllowFocus());
  Class delegateClass = ColorWellForwarding::actionClass("TKColorWellDelegate", "NSObject");
  myDelegate = objc::Ref::adopt(objc::allocInit(delegateClass));
  ColorWellForwarding::map()->registerObject(myDelegate.handle(), std::static_pointer_cast<NSColorWell>(shared_from_this()));
  well.setAction(objc::sel("action:"));
  well.setTarget(myDelegate.get());
  crv::Canvas::open();
}

void NSColorWell::close() {
  if (!IsOpen()) return;
  disconnect();
  ColorWellForwarding::map()->unregister(myDelegate.handle());
  myDelegate.reset();
  crv::Canvas::close();
}

}  // namespace controls
