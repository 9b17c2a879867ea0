/*
 * Joins the class library's scroll bar to an OverlayScrollerState. The constructor gives the state
 * the main scheduler and a Surface of lambdas that read the bar's visibility, its maximum and the
 * mouse button, and that set the native view's opacity and redraw it. Pointer entry and exit call
 * show and hide, and a click calls flash. Only real changes to the value or maximum reach the
 * state. open installs the shared parts, registers the bar for its native view and applies its
 * style. close stops the fade timer and removes the registration.
 */
#include "NSScroller.h"

#include "corvane/MainLoop.h"
#include "corvane/Mouse.h"
#include "macos/ViewAnimation.h"
#include "objc/ns/Scroller.h"
#include "objc/ns/View.h"

namespace controls {

NSScroller::NSScroller(crv::Window& window, const base::IntRect& bounds)
    : crv::ScrollBar(window, bounds), state_(crv::mainScheduler(), surface()) {
  // The scroll bar handles these events of its own; a click still scrolls.
  MouseDown = [this](int, int) {
    flash();
    return false;
  };
  MouseEnter = [this] { state_.show(); };
  MouseExit = [this] { state_.hide(); };
}

NSScroller::~NSScroller() = default;

OverlayScrollerState::Surface NSScroller::surface() {
  return {
      .visible = [this] { return Visible(); },
      .maximum = [this] { return Maximum(); },
      .mouseButtonDown = [] { return crv::MouseButtonDown(); },
      .systemPrefersOverlay =
          [] {
            return ns::Scroller::preferredScrollerStyle() == AppKit::kNSScrollerStyleOverlay;
          },
      .makeOpaque =
          [this] {
            // A fade under way would carry on over the new opacity.
            macos::removeViewAnimations(native());
            ns::View(native()).setAlphaValue(1.0);
          },
      // Animated over the current animation context's duration.
      .fadeOut = [this] { ns::View(native()).animator().setAlphaValue(0.0); },
      .styleChanged =
          [this] {
            if (styleChanged) styleChanged();
          },
      .redraw =
          [this] {
            // The view is layer-backed from open on, so its layer is refreshed now as well as
            // marked for display.
            const ns::View view(native());
            view.setNeedsDisplay(true);
            view.updateLayer();
          },
  };
}

void NSScroller::setStyle(AppKit::NSScrollerStyleValue value) { state_.setStyle(value); }

void NSScroller::setMaximum(std::int64_t maximum) {
  if (maximum == Maximum()) return;
  crv::ScrollBar::setMaximum(maximum);
  // The state is told only after the base setter, because positionChanged reads the new maximum to
  // decide whether to flash.
  state_.positionChanged();
}

void NSScroller::setValue(std::int64_t value) {
  if (value == Value()) return;
  crv::ScrollBar::setValue(value);
  state_.positionChanged();
}

void NSScroller::flash() { state_.flash(); }

void NSScroller::open() {
  if (IsOpen()) return;
  // The shared track drawing must be installed before the view draws for the first time.
  hack();
  ns::View(native()).setWantsLayer(true);
  // Aliasing pointer: it shares ownership with this control but points at its delegate base, and
  // the map keeps it only weakly.
  notificationMapAdd(Handle(), std::shared_ptr<NSScrollerDelegate>(shared_from_this(), this));
  // The bar is registered before its style is applied, so the redraw that setStyle triggers finds
  // this bar when it draws the track.
  setStyle(style());
  crv::ScrollBar::open();
}

void NSScroller::close() {
  if (!IsOpen()) return;
  state_.close();
  notificationMapRemove(Handle());
  crv::ScrollBar::close();
}

}  // namespace controls
