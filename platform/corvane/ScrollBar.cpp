/*
 * Binds the class library's scroll bar to a native NSScroller subclass: the constructor stores the
 * object's address in an instance variable of the native view, ScrollerCallbacks reads it back to
 * forward mouse events, and the destructor clears it. Every value change goes through changeValue,
 * which clamps, moves the knob through showRange and decides whether ValueChanged is raised;
 * nativeAction maps the scroller's hit part to a new value. During a knob drag without LiveScroll
 * the changes stay quiet and nativeTrackingEnded reports them once.
 */
#include "ScrollBar.h"

#include "NativeControlViews.h"
#include "PointerPresence.h"
#include "objc/NativeGeometry.h"
#include "TopLevelGuard.h"
#include "objc/ClassBuilder.h"
#include "objc/ns/Application.h"
#include "objc/ns/Scroller.h"

#include <algorithm>
#include <cmath>

namespace crv {

namespace {

constexpr const char* kScrollBarIvar = "crvScrollBar";

ScrollBar* scrollBarOf(id view) { return static_cast<ScrollBar*>(objc::ivarPointer(view, kScrollBarIvar)); }

}  // namespace

// The native scroller's calls into its scroll bar.
struct ScrollerCallbacks {
  static void mouseDown(id self, SEL selector, id event) {
    ScrollBar* bar = scrollBarOf(self);
    bool taken = false;
    if (bar != nullptr) {
      runGuarded([&] {
        const auto inWindow = ns::Event(event).locationInWindow();
        const auto p = ns::View(self).convertPointFromView(inWindow, nil);
        // The point is taken into the view's own coordinates and floored to whole pixels before
        // MouseDown sees it.
        taken = bar->nativeMouseDown(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
      });
    }
    // A handler that answers true keeps the native scroller from tracking at all.
    if (taken) return;
    // Set before the superclass call, so that actions sent during its tracking see it and keep
    // knob changes quiet.
    if (bar != nullptr) bar->tracking_ = true;
    // The scroller tracks the mouse until the button goes up.
    objc::sendSuper<void, id>(self, objc::classNamed("NSScroller"), selector, event);
    // The ivar is read again because a callback run during tracking may have destroyed the scroll
    // bar, whose destructor clears it.
    if ((bar = scrollBarOf(self)) != nullptr) runGuarded([&] { bar->nativeTrackingEnded(); });
  }
  static void reportEnter(id view) {
    if (ScrollBar* bar = scrollBarOf(view); bar != nullptr && bar->MouseEnter) runGuarded(bar->MouseEnter);
  }
  static void mouseEntered(id self, SEL, id) {
    pointer_presence::entered(self);
    reportEnter(self);
  }
  static void mouseExited(id self, SEL, id) {
    if (!pointer_presence::exited(self)) return;
    if (ScrollBar* bar = scrollBarOf(self); bar != nullptr && bar->MouseExit) runGuarded(bar->MouseExit);
  }
  static void mouseMoved(id self, SEL selector, id event) {
    pointer_presence::moved(self, &reportEnter);
    objc::sendSuper<void, id>(self, objc::classNamed("NSScroller"), selector, event);
  }
};

Class scrollerClass() {
  // The class is built once, on the first call, and every later call answers the same one.
  static Class cls = [] {
    objc::ClassBuilder builder("CRVScroller", "NSScroller");
    pointer_presence::addTo(builder);
    return builder.pointerIvar(kScrollBarIvar)
        .method("mouseDown:", &ScrollerCallbacks::mouseDown)
        .method("mouseEntered:", &ScrollerCallbacks::mouseEntered)
        .method("mouseExited:", &ScrollerCallbacks::mouseExited)
        .method("mouseMoved:", &ScrollerCallbacks::mouseMoved)
        .build();
  }();
  return cls;
}

ScrollBar::ScrollBar(Window& window, const base::IntRect& bounds) : ScrollBar(window, bounds, scrollerClass()) {}

ScrollBar::ScrollBar(Window& window, const base::IntRect& bounds, Class nativeClass) : Control(window) {
  attachView(makeNativeView(nativeClass, bounds), bounds);
  // The ivar links the native view back to this object for ScrollerCallbacks; it is set before the
  // action is routed or the range shown.
  objc::setIvarPointer(native(), kScrollBarIvar, this);
  // A rectangle of 1e7 by 1e7 points from the origin is far larger than the view's bounds, so it
  // need not follow later bounds changes.
  ns::View(native()).addTrackingRect({0, 0, 1.0e7, 1.0e7}, native(), false);
  ns::Scroller(native()).setEnabled(true);
  routeNativeAction();
  showRange();
}

// Native callbacks that arrive after this find null and do nothing.
ScrollBar::~ScrollBar() { objc::setIvarPointer(native(), kScrollBarIvar, nullptr); }

void ScrollBar::setMinimum(std::int64_t minimum) {
  minimum_ = minimum;
  // The current value is clamped again: with minimum 0, maximum 100 and value 10, setMinimum(30)
  // moves the value to 30 and raises ValueChanged.
  changeValue(value_, ValueChange::Raised);
}

void ScrollBar::setMaximum(std::int64_t maximum) {
  maximum_ = maximum;
  changeValue(value_, ValueChange::Raised);
}

void ScrollBar::setValue(std::int64_t value) { changeValue(value, ValueChange::Raised); }

void ScrollBar::setPageStep(std::int64_t step) {
  pageStep_ = step;
  showRange();
}

void ScrollBar::changeValue(std::int64_t value, ValueChange change) {
  // A maximum below the minimum is taken as the minimum, so clamp never gets a top below its
  // bottom: with minimum 50 and maximum 10 every value becomes 50.
  const std::int64_t top = std::max(maximum_, minimum_);
  value = std::clamp(value, minimum_, top);
  const bool moved = value != value_;
  value_ = value;
  // The knob is redrawn even when the value did not move, so a changed range shows and a knob left
  // elsewhere by a drag returns.
  showRange();
  if (!moved || change == ValueChange::Quiet) return;
  if (ValueChanged) ValueChanged();
}

// The knob's position and size in the native scroller's fractions.
void ScrollBar::showRange() {
  // With minimum 0, maximum 100, value 25 and page step 20: position 0.25 and proportion 20/120,
  // about 0.17; an empty span gives position 0 and a knob filling the track.
  const double span = static_cast<double>(std::max(maximum_, minimum_) - minimum_);
  const double position = span > 0 ? (value_ - minimum_) / span : 0;
  // A negative page step counts as 0 for the knob's size.
  const double page = static_cast<double>(std::max<std::int64_t>(pageStep_, 0));
  const double proportion = span > 0 ? page / (span + page) : 1;
  const ns::Scroller scroller(native());
  scroller.setDoubleValue(position);
  scroller.setKnobProportion(std::clamp(proportion, 0.0, 1.0));
}

void ScrollBar::nativeAction() {
  const ns::Scroller scroller(native());
  switch (scroller.hitPart()) {
    case ns::ScrollerDecrementLine:
      // Line and page moves go through changeValue, so they stop at the ends of the range.
      changeValue(value_ - lineStep_, ValueChange::Raised);
      return;
    case ns::ScrollerIncrementLine:
      changeValue(value_ + lineStep_, ValueChange::Raised);
      return;
    case ns::ScrollerDecrementPage:
      changeValue(value_ - pageStep_, ValueChange::Raised);
      return;
    case ns::ScrollerIncrementPage:
      changeValue(value_ + pageStep_, ValueChange::Raised);
      return;
    case ns::ScrollerKnob:
    case ns::ScrollerKnobSlot: {
      const double span = static_cast<double>(std::max(maximum_, minimum_) - minimum_);
      const double fraction = scroller.doubleValue();
      // The knob's fraction is rounded to the nearest value: fraction 0.5 over minimum 0 and
      // maximum 100 gives 50.
      const auto value = minimum_ + static_cast<std::int64_t>(std::llround(fraction * span));
      // Knob changes are quiet only while the mouse is tracked and LiveScroll is off; the flag
      // remembers that one of them moved the value.
      const bool live = liveScroll_ || !tracking_;
      if (!live && value != value_) changedWhileTracking_ = true;
      changeValue(value, live ? ValueChange::Raised : ValueChange::Quiet);
      return;
    }
    // Other hit parts leave the value alone.
    default:
      return;
  }
}

// Without a MouseDown handler the scroller keeps its own tracking.
bool ScrollBar::nativeMouseDown(int x, int y) { return MouseDown ? MouseDown(x, y) : false; }

void ScrollBar::nativeTrackingEnded() {
  tracking_ = false;
  showRange();  // the knob rests on the value's place
  if (!changedWhileTracking_) return;
  // Cleared before ValueChanged is raised, so the one report covers the whole drag and a handler
  // never sees it set.
  changedWhileTracking_ = false;
  if (ValueChanged) ValueChanged();
}

void ScrollBar::setEnabled(bool enabled) {
  // The native scroller is switched first, then the control's own state.
  ns::Scroller(native()).setEnabled(enabled);
  Control::setEnabled(enabled);
}

}  // namespace crv
