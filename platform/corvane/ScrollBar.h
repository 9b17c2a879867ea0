#pragma once
// The class library's scroll bar: a native scroller (of the runtime class
// CRVScroller) over a range of whole values. Vertical when it is taller than
// wide. Its arrows move the value by LineStep, clicks on the track by
// PageStep, and the knob follows the mouse; ValueChanged follows every change
// of the value, by the user or by code.

#include "ControlObject.h"

#include <cstdint>
#include <functional>

namespace crv {

class ScrollBar : public Control {
 public:
  ScrollBar(Window& window, const base::IntRect& bounds);
  ~ScrollBar() override;

  // Raised after the value changed. While the user drags the knob it is
  // raised at each step with LiveScroll on, else once when the knob is let go.
  std::function<void()> ValueChanged;
  // True takes the mouse away from the scroll bar's own tracking.
  std::function<bool(int x, int y)> MouseDown;
  std::function<void()> MouseEnter;
  std::function<void()> MouseExit;

  std::int64_t Minimum() const { return minimum_; }
  std::int64_t Maximum() const { return maximum_; }
  std::int64_t Value() const { return value_; }
  // The value is kept within Minimum..Maximum; a maximum below the minimum is
  // taken as the minimum. Each raises ValueChanged when the value moves.
  void setMinimum(std::int64_t minimum);
  void setMaximum(std::int64_t maximum);
  void setValue(std::int64_t value);
  std::int64_t LineStep() const { return lineStep_; }
  void setLineStep(std::int64_t step) { lineStep_ = step; }
  std::int64_t PageStep() const { return pageStep_; }
  void setPageStep(std::int64_t step);
  bool LiveScroll() const { return liveScroll_; }
  void setLiveScroll(bool live) { liveScroll_ = live; }

  void setEnabled(bool enabled) override;

 protected:
  // For subclasses with a native class of their own (a subclass of
  // CRVScroller).
  ScrollBar(Window& window, const base::IntRect& bounds, Class nativeClass);

 private:
  friend struct ScrollerCallbacks;
  void nativeAction() override;
  bool nativeMouseDown(int x, int y);
  void nativeTrackingEnded();
  // Whether a change of value raises ValueChanged.
  enum class ValueChange { Raised, Quiet };
  void changeValue(std::int64_t value, ValueChange change);
  void showRange();

  std::int64_t minimum_ = 0, maximum_ = 100, value_ = 0;
  std::int64_t lineStep_ = 1, pageStep_ = 20;
  bool liveScroll_ = false;
  bool tracking_ = false;
  bool changedWhileTracking_ = false;
};

// The native class CRVScroller (an NSScroller subclass), registered on first
// use.
Class scrollerClass();

}  // namespace crv
