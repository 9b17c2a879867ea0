#pragma once
// The gallery: a container control that arranges item views (TKFlexViewItem)
// in rows that wrap at its width, inside a vertically scrolling area with its
// own overlay scroll bar. The owner fills it with append and insert, empties
// it with remove and deleteAllItems, reorders it with itemMove, and hears
// about it through its events. Header rows take a whole row and stick to the
// top while their section scrolls under them.
//
// The layout and scrolling themselves are FlexViewCore's (pure); this class
// gives it the child views, the items, the scroll bar and the animation. A
// layout request only marks a 3 by 3 point corner of the clip view for
// drawing: the pass runs at the clip view's next paint, once for every
// request made before it.

#include "FlexViewCore.h"
#include "NSScroller.h"
#include "ScrollGestureSynthesizer.h"
#include "TKDropRing.h"
#include "TKFlexViewItem.h"
#include "corvane/Canvas.h"
#include "corvane/ContainerControl.h"
#include "corvane/Timer.h"
#include "objc/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace crv {
class DragItem;
}
namespace services {
class TKControlAnimator;
}

namespace controls {

class TKFlexView : public crv::ContainerControl, private FlexViewSurface {
 public:
  TKFlexView(crv::Window& window, const base::IntRect& bounds);
  ~TKFlexView() override;

  // ---- Events ----
  // The last step of the view's Open.
  std::function<void()> Open;
  // True refuses the drag (no ring is shown).
  std::function<bool(crv::DragItem& obj, int action)> dragEnter;
  std::function<void(crv::DragItem& obj, int action)> dragExit;
  std::function<void(crv::DragItem& obj, int action)> dropObject;
  // The view's updateLayout event: the start of every layout pass, once the
  // content area and the document view's width are set and before any item
  // moves. (The request of the same name is the method updateLayout.)
  std::function<void()> updateLayoutEvent;
  // After the item is in the list, before it is placed in the document view.
  std::function<void(TKFlexViewItem& item)> itemAdded;
  // Before the item is closed.
  std::function<void(TKFlexViewItem& item)> itemRemoved;
  std::function<void()> itemOrderChanged;
  std::function<void()> resized;
  std::function<void()> scrollchanged;
  std::function<void(TKFlexViewItem* previous, TKFlexViewItem* current)> headerChanged;
  std::function<void()> selectionChanged;
  std::function<void(TKFlexViewItem& item)> itemSelected;

  // ---- Items ----
  const std::vector<std::shared_ptr<TKFlexViewItem>>& items() const { return items_; }
  // Adds the item at the end and asks for a layout. NilObjectException for
  // no item, before anything changes.
  void append(const std::shared_ptr<TKFlexViewItem>& item);
  // Adds the item at index (0 to the number of items) and asks for a layout.
  // NilObjectException for no item and OutOfBoundsException for an index out
  // of range, before anything changes.
  void insert(std::int64_t index, const std::shared_ptr<TKFlexViewItem>& item);
  // Shows the poof over the item, removes and closes it and asks for a
  // layout; an item that is not in the view changes nothing.
  void remove(TKFlexViewItem& item, bool animated);
  // Removes and closes every item (last first) and scrolls to the top.
  void deleteAllItems();
  // The item's index (searched from the end), -1 when it is not there.
  std::int64_t itemIndex(const TKFlexViewItem* item) const;
  // Asks for a layout pass at the clip view's next paint; an animated request
  // wins over a plain one.
  void updateLayout(bool animated);
  // The index of the item whose centre lies nearest to (x, y) in the view's
  // coordinates, leaving out `exclude`; 0 when there is none.
  std::int64_t indexFromXY(int x, int y, const TKFlexViewItem* exclude) const;
  // Moves the item to newIndex (counted without it) and lays the view out at
  // once. An item that is not in the view or already there changes nothing;
  // OutOfBoundsException for an index outside the list, before any change.
  void itemMove(TKFlexViewItem& item, std::int64_t newIndex, bool animated);

  // For the items.
  void forwardSelectionChanged();
  void forwardItemSelected(TKFlexViewItem& item);
  // Fits a header row to the document view's width (NilObjectException for
  // no item).
  virtual void updateHeader(TKFlexViewItem* item);

  // Files of this type dragged over the view arrive at the clip view.
  void acceptFileDrop(const std::string& fileType);

  // ---- Properties ----
  TKFlexViewStyleValue backgroundStyle() const { return mstyle; }
  void setBackgroundStyle(TKFlexViewStyleValue style);
  double scrollPosition() const { return core_.mscrollPosition; }
  void setScrollPosition(double position) { core_.setScrollPosition(position); }
  double contentHeight() const { return core_.mcontentHeight; }
  void setContentHeight(double height) { core_.setContentHeight(height); }
  std::int64_t scrollingLineStep() const;
  // At least 1.
  void setScrollingLineStep(std::int64_t step);
  TKFlexViewJustifyValue justifyContent() const { return core_.mJustifyContent; }
  void setJustifyContent(TKFlexViewJustifyValue value);
  TKFlexViewAlignContentValue alignContent() const { return core_.malignContent; }
  void setAlignContent(TKFlexViewAlignContentValue value);
  base::DoubleEdgeInsets& insets() { return core_.insets; }
  base::DoubleEdgeInsets& contentPadding() { return core_.contentPadding; }
  double& cellSpacingVertical() { return core_.cellSpacingVertical; }
  double& cellSpacingHorizontal() { return core_.cellSpacingHorizontal; }
  // Timing of the snap back; empty: the transaction's own.
  std::string animationTimingFunction;
  TKFlexViewItem* currentHeader() const { return static_cast<TKFlexViewItem*>(core_.currentHeader); }
  int awaitingLayoutUpdate() const { return core_.awaitingLayoutUpdate; }

  // ---- Child controls ----
  virtual crv::Canvas& clipView() const { return *clipView_; }
  virtual crv::Canvas& documentView() const { return *documentView_; }
  virtual TKDropRing& dropRing() const { return *dropRing_; }
  NSScroller& vScrollbar() const { return *vScrollbar_; }
  crv::Timer& updateTimer() { return updateTimer_; }
  crv::Canvas& scrollThief() const { return *scrollThief_; }

  void open() override;
  void close() override;

 private:
  // FlexViewSurface.
  base::IntRect clipFrame() const override;
  base::IntRect documentFrame() const override;
  void setDocumentLeft(int left) override;
  void setDocumentWidth(int width) override;
  void setDocumentTop(int top) override;
  void setDocumentHeight(int height) override;
  std::span<FlexItemFrame* const> layoutItems() override;
  void bringToFront(FlexItemFrame& header) override;
  void raiseUpdateLayout() override;
  void raiseHeaderChanged(FlexItemFrame* previous, FlexItemFrame* current) override;
  void raiseScrollChanged() override;
  bool beginAnimatedPass(std::span<FlexItemFrame* const> items) override;
  void animationEndsWith(std::function<void()> completion) override;
  std::int64_t scrollBarValue() const override;
  std::int64_t scrollBarMinimum() const override;
  std::int64_t scrollBarMaximum() const override;
  std::int64_t scrollBarLineStep() const override;
  std::int64_t scrollBarPageStep() const override;
  void setScrollBarValue(std::int64_t value) override;
  void setScrollBarMaximum(std::int64_t maximum) override;
  void setScrollBarPageStep(std::int64_t step) override;
  bool gestureActive() const override;
  void setGestureActive(bool active) override;
  bool scrollEventFollowsSoon() override;
  void snapBack(const std::function<void()>& move) override;

  void makeChildControls();
  void embed(TKFlexViewItem& item, bool ownSize);
  void numberItemsForTab();
  void requestLayoutPaint();
  void fitScrollBarBetweenInsets();
  // The pass, holding the animation transaction it may take until it ends.
  void runLayoutPass(bool animated);
  bool handleMouseWheel(int deltaY);

  void Event_Open();
  void Event_Resized();
  void Event_Paint(crv::Graphics& g);
  void vScrollbar_styleChanged();
  void clipView_Paint();
  bool clipView_DragEnter(crv::DragItem& obj, int action);
  bool Event_DragEnter(crv::DragItem& obj, int action);
  void hideRingAndRaise(const std::function<void(crv::DragItem&, int)>& event, crv::DragItem& obj, int action);
  // The clip view's width up to the scroll bar (under it when it overlays).
  int clipWidthToScrollBar() const;

  FlexViewCore core_;
  std::vector<std::shared_ptr<TKFlexViewItem>> items_;
  std::vector<FlexItemFrame*> frames_;  // items_ as the layout reads them
  TKFlexViewStyleValue mstyle = TKFlexViewStyleValue::bordered;
  objc::Ref baseRow;  // the bordered style's background box, once made
  std::shared_ptr<crv::Canvas> clipView_, documentView_, scrollThief_;
  std::shared_ptr<NSScroller> vScrollbar_;
  std::shared_ptr<TKDropRing> dropRing_;
  crv::Timer updateTimer_;
  std::shared_ptr<services::TKControlAnimator> passAnimator_;
  // Expires with the view: an animation's completion may run after it.
  std::shared_ptr<const bool> lifeToken_ = std::make_shared<const bool>(true);
  ScrollGestureSynthesizer gestures_;
};

}  // namespace controls
