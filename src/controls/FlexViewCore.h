#pragma once
// The gallery's layout and scrolling, apart from any view: the layout pass
// that breaks the visible items into rows, places them by the justification
// and stacks the rows; the content height and the scroll position with the
// header row that sticks to the top; the wheel and touchpad handling with
// its rubber band and snap back. Pure: the gallery control hands in its
// child views, items and scroll bar as a FlexViewSurface.
//
// Positions are in the gallery's own coordinates, in whole points; the
// arithmetic is in doubles and every conversion to a position drops the
// fraction (towards zero).

#include "FlexViewValues.h"
#include "ScrollEventRecord.h"

#include "base/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace controls {

// A layout pass that puts the items in place at once, or animates them there.
enum class LayoutPass { Plain, Animated };

// What the layout and scrolling read of and do to the gallery.
class FlexViewSurface {
 public:
  virtual base::IntRect clipFrame() const = 0;
  virtual base::IntRect documentFrame() const = 0;
  virtual void setDocumentLeft(int left) = 0;
  virtual void setDocumentWidth(int width) = 0;
  virtual void setDocumentTop(int top) = 0;
  virtual void setDocumentHeight(int height) = 0;

  // The items in layout order, asked for again after the updateLayout event.
  virtual std::span<FlexItemFrame* const> layoutItems() = 0;
  // Puts a header row's view above every other item view.
  virtual void bringToFront(FlexItemFrame& header) = 0;

  virtual void raiseUpdateLayout() = 0;
  virtual void raiseHeaderChanged(FlexItemFrame* previous, FlexItemFrame* current) = 0;
  virtual void raiseScrollChanged() = 0;

  // An animated pass: records the items' frames in the view animation
  // transaction and answers whether the pass animates (false when the user
  // has animation off). When it does, `animationEndsWith` gives what runs
  // once the animation has finished.
  virtual bool beginAnimatedPass(std::span<FlexItemFrame* const> items) = 0;
  virtual void animationEndsWith(std::function<void()> completion) = 0;

  // The vertical scroll bar. Setting its value keeps it in range and raises
  // its value-changed event, which comes back as scrollBarValueChanged.
  virtual std::int64_t scrollBarValue() const = 0;
  virtual std::int64_t scrollBarMinimum() const = 0;
  virtual std::int64_t scrollBarMaximum() const = 0;
  virtual std::int64_t scrollBarLineStep() const = 0;
  virtual std::int64_t scrollBarPageStep() const = 0;
  virtual void setScrollBarValue(std::int64_t value) = 0;
  virtual void setScrollBarMaximum(std::int64_t maximum) = 0;
  virtual void setScrollBarPageStep(std::int64_t step) = 0;

  // The sign of an active touchpad gesture (the scroll thief's visibility).
  virtual bool gestureActive() const = 0;
  virtual void setGestureActive(bool active) = 0;
  // Whether another scroll event arrives within a sixtieth of a second.
  virtual bool scrollEventFollowsSoon() = 0;
  // Runs `move` inside a half-second view animation of the document view.
  virtual void snapBack(const std::function<void()>& move) = 0;

 protected:
  ~FlexViewSurface() = default;
};

class FlexViewCore {
 public:
  // The rubber band's reach: beyond it the content does not follow at all.
  static constexpr double kRubberBandReach = 150;

  explicit FlexViewCore(FlexViewSurface& surface) : surface_(surface) {}
  FlexViewCore(const FlexViewCore&) = delete;
  FlexViewCore& operator=(const FlexViewCore&) = delete;

  // Settings of the pass.
  base::DoubleEdgeInsets insets;
  base::DoubleEdgeInsets contentPadding;
  double cellSpacingVertical = 0;
  double cellSpacingHorizontal = 0;
  TKFlexViewJustifyValue mJustifyContent = TKFlexViewJustifyValue::start;
  TKFlexViewAlignContentValue malignContent = TKFlexViewAlignContentValue::top;

  // State.
  double mscrollPosition = 0;
  double mcontentHeight = 0;
  std::optional<base::DoubleRect> contentRect;  // none until the first pass
  double contentPositionY = 0;
  std::vector<FlexItemFrame*> headers;
  FlexItemFrame* currentHeader = nullptr;
  int awaitingLayoutUpdate = 0;  // 0 none, 1 plain, 2 animated
  bool updating = false;         // a gesture (or an emptying) holds the scroll bar's changes back

  // Records a layout request; an animated one wins over a plain one.
  void requestLayout(LayoutPass pass);
  // The clip view's paint: runs the pending pass, if any.
  void runPendingLayout();
  // The layout pass.
  void updateLayoutInternal(LayoutPass pass);
  // Horizontal placement of one row's items.
  void updateRowSpacing(std::span<FlexItemFrame* const> row, double itemsWidth, double availableWidth,
                        double startX);

  void setScrollPosition(double position);
  void setContentHeight(double height);
  // The scroll bar's value changed (by the user or by code).
  void scrollBarValueChanged();
  // The view's size changed: the scroll bar's range and page follow the
  // clip view's height as it is now.
  void refitScrollBar();
  // An item leaves the view.
  void forget(const FlexItemFrame* item);
  // Every item leaves the view.
  void forgetAll();

  bool handleMouseWheel(const ScrollEventRecord& event);
  void handleMouseWheelScrollEnded();

 private:
  int pinLine() const;
  void stickHeader();

  FlexViewSurface& surface_;
};

}  // namespace controls
