/*
 * Implements the switch in both of its forms around one shared state. value, setValue and
 * knobPosition read either the hosted native switch or the stored mvalue and knobPosition_,
 * depending on useNative. Every knob movement goes through slideKnob, whose animation callbacks
 * write knobPosition_ and redraw both the canvas and the native view. Mouse events feed
 * SwitchTracking, and its release result picks among a click toggle, an Action after a drag, or a
 * plain settle. Activation keys toggle through setValue in both forms.
 */
#include "TKSwitch.h"

#include "SwitchColors.h"
#include "corvane/ActivationKeys.h"
#include "corvane/FocusRing.h"
#include "corvane/Graphics.h"
#include "corvane/WindowObject.h"
#include "kit/LaunchSetup.h"
#include "kit/ValueConversionNames.h"
#include "objc/ns/Application.h"
#include "objc/ns/BezierPath.h"
#include "objc/ns/Color.h"
#include "objc/ns/Switch.h"
#include "objc/ns/Window.h"
#include "objc/Strings.h"
#include "services/TKAnimator.h"

#include <utility>

namespace controls {

namespace geo = switch_geometry;

namespace {

constexpr const char* kKnobAnimation = "knob";
constexpr double kSlideSeconds = 0.2;
constexpr double kSlideFramesPerSecond = 60;
// Half the track height, so the corners of the focus ring mask are fully round.
constexpr double kFocusRingRadius = geo::kTrackHeight / 2;

}  // namespace

TKSwitch::Shared& TKSwitch::shared() {
  // A function-local static: one state shared by every switch, made on first use.
  static Shared state;
  return state;
}

bool TKSwitch::useNative() { return shared().useNative; }
crv::Color TKSwitch::selectionColor() { return shared().selectionColor; }

// Swaps in the drawn-form settings and keeps the old ones for the destructor to restore. Nested
// scopes restore in reverse order.
TKSwitch::DrawnFormScope::DrawnFormScope()
    : keptUseNative_(std::exchange(shared().useNative, false)),
      // A class name no system has.
      keptClassName_(std::exchange(shared().nativeSwitchClassName, "SkelbyNoSuchSwitchClass")) {}

TKSwitch::DrawnFormScope::~DrawnFormScope() {
  shared().useNative = keptUseNative_;
  shared().nativeSwitchClassName = std::move(keptClassName_);
}

TKSwitch::TKSwitch(crv::Window& window, const base::IntRect& bounds) : crv::Canvas(window, bounds) {
  // A control the user works, unlike a canvas that only shows.
  makeTabStop([this] {
    const geo::Box ring = geo::focusRing(geo::trackOrigin(Width(), Height()));
    return crv::FocusRingShape{base::DoubleRect(ring.x, ring.y, ring.width, ring.height), geo::kFocusRingArc};
  });
  Paint = [this](crv::Graphics& g) { paint(g); };
  MouseDown = [this](int x, int y) { return mouseDown(x, y); };
  MouseDrag = [this](int x, int y) { mouseDrag(x, y); };
  MouseUp = [this](int x, int y) { mouseUp(x, y); };
  KeyDown = [this](const std::string& key) { return keyDown(key); };
}

TKSwitch::~TKSwitch() = default;

bool TKSwitch::value() const {
  if (useNative()) return NSSwitchHandle != 0 && ns::Switch(objc::objectOf(NSSwitchHandle)).state() == 1;
  return mvalue;
}

void TKSwitch::setValue(bool value) {
  if (!IsOpen() && !useNative()) {
    // Set up before the switch opens: stored and shown, nothing raised.
    mvalue = value;
    knobPosition_ = geo::knobEnd(value);
    return;
  }
  // A native form set before Open also lands here, and with no handle and no slide running, only
  // mvalue is stored.
  if (useNative()) {
    mvalue = value;
    // Ending a running slide first keeps animationUpdate from drawing the knob away from the new
    // state.
    endNativeSlide();  // code changes the native switch at once
    if (NSSwitchHandle != 0) ns::Switch(objc::objectOf(NSSwitchHandle)).setState(value ? 1 : 0);
    return;
  }
  if (value == mvalue) return;
  mvalue = value;
  // Example: turning on from off puts the knob at 17 and raises Action, then slides from 1 to 17.
  // The first animation frame replaces the jump to 17.
  knobPosition_ = geo::knobEnd(value);
  fireAction();
  slideKnob(geo::knobEnd(!value), geo::knobEnd(value));
}

void TKSwitch::setEnabled(bool enabled) {
  crv::Canvas::setEnabled(enabled);
  if (NSSwitchHandle != 0) ns::Switch(objc::objectOf(NSSwitchHandle)).setEnabled(enabled);
}

void TKSwitch::fireAction() {
  if (Action) Action();
}

void TKSwitch::updateSelectionColor() {
  // On Mojave and later the accent colour is passed through switch_colors::selection. Earlier
  // systems use the alternate selected control colour as it is.
  if (Pelkit::operatingSystemisAtLeastMojave()) {
    shared().selectionColor =
        switch_colors::selection(Pelkit::corvaneColorFromNSColor(ns::Color::controlAccentColor().get()));
  } else {
    shared().selectionColor = Pelkit::corvaneColorFromNSColor(ns::Color::alternateSelectedControlColor().get());
  }
}

double TKSwitch::knobPosition() const {
  // Outside a slide, the native form always draws at its state's end, so a stale knobPosition_
  // never shows.
  if (useNative() && !nativeSliding_) return geo::knobEnd(value());
  return knobPosition_;
}

void TKSwitch::slideKnob(double from, double to) {
  // A slide replaces one still running, so the two never pull the knob apart.
  services::TKAnimator::removeAnimation(this, kKnobAnimation);
  // The aliasing shared_ptr shares ownership with shared_from_this() but points at the switch as
  // an animatable object, so the animator keeps the switch alive while the slide runs. The switch
  // must already be owned by a shared_ptr.
  services::TKAnimator::animate(std::shared_ptr<services::TKAnimatableObject>(shared_from_this(), this),
                                kKnobAnimation, kSlideSeconds, from, to, 0);
  // Sets the animator's global frame rate on every slide.
  services::TKAnimator::setGlobalFramesPerSecond(kSlideFramesPerSecond);
}

void TKSwitch::nativeChangedByUser() {
  const bool on = value();
  if (Pelkit::animationUse()) {
    // The native switch has its new state already; its knob is drawn on the
    // way there. An animator that does not animate ends the slide at once.
    nativeSliding_ = true;
    // With nativeSliding_ set, knobPosition() reads knobPosition_, so the drawing starts at the
    // end the knob left.
    knobPosition_ = geo::knobEnd(!on);
    slideKnob(geo::knobEnd(!on), geo::knobEnd(on));
  }
  // Action is raised whether the knob slides or not.
  fireAction();
}

void TKSwitch::endNativeSlide() {
  if (!nativeSliding_) return;
  services::TKAnimator::removeAnimation(this, kKnobAnimation);
  nativeSliding_ = false;
  redrawKnob();
}

void TKSwitch::redrawKnob() {
  Invalidate(true);
  if (nativeSwitch_) ns::View(nativeSwitch_.get()).setNeedsDisplay(true);
}

void TKSwitch::animationUpdate(const std::string& identifier, double progress, const services::Variant& startValue,
                               const services::Variant& endValue, services::TKAnimator&) {
  if (identifier != kKnobAnimation) return;
  // A linear blend. Example: progress 0.25 from 1 to 17 gives 17 × 0.25 + 1 × 0.75 = 5.
  knobPosition_ = endValue.toDouble() * progress + startValue.toDouble() * (1 - progress);
  redrawKnob();
}

void TKSwitch::animationCompleted(const std::string& identifier, services::TKAnimator& animator) {
  if (identifier != kKnobAnimation) return;
  // Snaps the knob exactly to the end value and clears nativeSliding_, so knobPosition() goes back
  // to reading the native state.
  knobPosition_ = animator.endValue.toDouble();
  nativeSliding_ = false;
  redrawKnob();
}

// ---- The drawn switch -------------------------------------------------------

std::string TKSwitch::appearanceName() const {
  SEL selector = Pelkit::appearanceFunctionSelector();
  if (selector == nullptr || !objc::respondsTo(native(), sel_getName(selector))) return {};
  return ns::Appearance(ns::Object(native()).perform(selector)).name();
}

bool TKSwitch::windowIsActive() const {
  const crv::Window* window = parentWindow();
  // A switch with no parent window counts as inactive, so when on it is filled with kOnInactive.
  return window != nullptr && ns::Window(window->native()).isKeyWindow();
}

void TKSwitch::paint(crv::Graphics& g) {
  // The native form is drawn by paintNative on the native view, so the canvas draws nothing and
  // the look is not drawn twice.
  if (useNative()) return;
  drawSwitch(g, mvalue, knobPosition_);
}

void TKSwitch::paintNative(crv::Graphics& g) {
  drawSwitch(g, value(), knobPosition());
  // The ring is drawn only while the native switch itself has the keyboard focus.
  if (AllowFocusRing() && crv::hasKeyboardFocus(nativeSwitch_.get())) {
    crv::drawFocusRing(g, focusRingShape(), crv::colorBehind(*this));
  }
}

id TKSwitch::focusView() const {
  if (!nativeSwitch_) return crv::Canvas::focusView();
  // nil when the switch refuses focus, so neither view takes the keys.
  return AllowFocus() ? nativeSwitch_.get() : nil;
}

void TKSwitch::drawSwitch(crv::Graphics& g, bool on, double knobPosition) {
  const geo::Origin origin = geo::trackOrigin(g.Width(), g.Height());
  const geo::Box track = geo::track(origin);
  const std::string appearance = appearanceName();
  g.setDrawingColor(switch_colors::track(appearance));
  g.FillRoundRectangle(track.x, track.y, track.width, track.height, geo::kTrackHeight, geo::kTrackHeight);
  g.setDrawingColor(switch_colors::trackOutline(appearance));
  g.DrawRoundRectangle(track.x, track.y, track.width, track.height, geo::kTrackHeight, geo::kTrackHeight);
  if (on) {
    // The selection colour is used only in an active window on an enabled switch.
    g.setDrawingColor(windowIsActive() && Enabled() ? selectionColor() : switch_colors::kOnInactive);
    g.FillRoundRectangle(track.x, track.y, track.width, track.height, geo::kTrackHeight, geo::kTrackHeight);
  }
  const geo::Box shadow = geo::knobShadow(origin, knobPosition);
  g.setDrawingColor(switch_colors::kKnobShadow);
  g.FillOval(shadow.x, shadow.y, shadow.width, shadow.height);
  const geo::Box knob = geo::knob(origin, knobPosition);
  g.setDrawingColor(Enabled() ? switch_colors::kKnobEnabled : switch_colors::kKnobDisabled);
  g.FillOval(knob.x, knob.y, knob.width, knob.height);
  // Stores the knob's x in canvas coordinates for mouseDown, which passes it to the tracker with
  // the press.
  knobActualX_ = origin.x + knobPosition;
}

bool TKSwitch::mouseDown(int x, int) {
  // In the native form the click is not handled here, so it goes on to the native switch.
  if (useNative()) return false;
  tracking_.press(x, knobActualX_, mvalue);
  return true;
}

void TKSwitch::mouseDrag(int x, int) {
  SwitchTracking::Knob knob{mvalue, knobPosition_};
  // When the tracker reports no movement, nothing is copied back and nothing is redrawn.
  if (!tracking_.drag(x, knob)) return;
  mvalue = knob.value;
  knobPosition_ = knob.position;
  Invalidate(true);
}

void TKSwitch::mouseUp(int, int) {
  // A click toggles through setValue, which raises Action and slides by itself. After a drag that
  // changed the value, mvalue already holds the new value, so setValue would see no change. In
  // that case Action is raised directly.
  switch (tracking_.release(mvalue)) {
    case SwitchTracking::Release::None:
      return;
    case SwitchTracking::Release::Click:
      setValue(!value());
      return;
    case SwitchTracking::Release::DragChangedValue:
      fireAction();
      break;
    case SwitchTracking::Release::DragKeptValue:
      break;
  }
  // The knob does not stay where the drag left it: it settles at its end.
  slideKnob(knobPosition_, geo::knobEnd(mvalue));
}

bool TKSwitch::keyDown(const std::string& key) {
  // Other keys return false, so they reach other handlers.
  if (!crv::isActivationKey(key)) return false;
  if (useNative()) {
    // A user change: the native switch raises its action for those.
    setValue(!value());
    nativeChangedByUser();
    return true;
  }
  setValue(!value());
  return true;
}

bool TKSwitch::drawFocusRingMask(objc::Handle) {
  const geo::Box mask = geo::focusRingMask(Width(), Height());
  // The filled rounded rectangle is the mask that shapes the focus ring.
  ns::BezierPath::roundedRect({mask.x, mask.y, mask.width, mask.height}, kFocusRingRadius, kFocusRingRadius).fill();
  return true;
}

}  // namespace controls
