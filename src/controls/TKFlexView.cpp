/*
 * Assembles a scrolling flex view from child canvases, a vertical scroll bar and a drop ring,
 * keeps the item list in tab order, and turns each change into a layout request on the core. A
 * request invalidates a small corner of the clip view, whose paint then runs the pending plain or
 * animated pass; the gesture synthesizer feeds wheel events to the core.
 */
#include "TKFlexView.h"

#include "FlexItemOrder.h"
#include "corvane/Exceptions.h"
#include "corvane/MainLoop.h"
#include "kit/ControlFillingScope.h"
#include "macos/AnimationEffect.h"
#include "objc/ns/View.h"

#include <algorithm>

namespace controls {

namespace {

// The design frame the child controls are laid out in; the view's own
// bounds stretch them through their locks.
constexpr base::IntRect kDesign{0, 0, 300, 300};

}  // namespace

// The order matters: the children are added while the view is at the design size, and setBounds
// after makeChildControls then resizes them with the view.
TKFlexView::TKFlexView(crv::Window& window, const base::IntRect& bounds)
    : crv::ContainerControl(window, base::IntRect{bounds.x(), bounds.y(), kDesign.width(), kDesign.height()}),
      core_(*this),
      gestures_(crv::mainScheduler(), [this](const ScrollEventRecord& event) { core_.handleMouseWheel(event); }) {
  setTransparent(true);
  setAllowFocus(false);
  makeChildControls();
  setBounds(bounds);
  crv::DrawnControl::Paint = [this](crv::Graphics& g) { Event_Paint(g); };
  crv::DrawnControl::Resized = [this] { Event_Resized(); };
  crv::DrawnControl::MouseWheel = [this](int, int, int, int deltaY) { return handleMouseWheel(deltaY); };
  crv::DrawnControl::DragEnter = [this](crv::DragItem& obj, int action) { return Event_DragEnter(obj, action); };
  crv::DrawnControl::DragExit = [this](crv::DragItem& obj, int action) { hideRingAndRaise(dragExit, obj, action); };
  crv::DrawnControl::DropObject = [this](crv::DragItem& obj, int action) {
    hideRingAndRaise(dropObject, obj, action);
  };
}

TKFlexView::~TKFlexView() = default;

void TKFlexView::makeChildControls() {
  // The clip view fills the view but a 1-point border and the 15-wide scroll bar column: 1 + 283 +
  // 15 + 1 = 300 across.
  clipView_ = add<crv::Canvas>(base::IntRect{1, 1, 283, 298});
  clipView_->setName("clipView");
  clipView_->setLockRight(true);
  clipView_->setLockBottom(true);
  // The view and its parts never take the keys; its items may.
  clipView_->setAllowFocus(false);
  clipView_->Paint = [this](crv::Graphics&) { clipView_Paint(); };
  clipView_->DragEnter = [this](crv::DragItem& obj, int action) { return clipView_DragEnter(obj, action); };
  clipView_->DragExit = [this](crv::DragItem& obj, int action) { hideRingAndRaise(dragExit, obj, action); };
  clipView_->DropObject = [this](crv::DragItem& obj, int action) { hideRingAndRaise(dropObject, obj, action); };

  documentView_ = add<crv::Canvas>(base::IntRect{22, 22, 243, 100});
  documentView_->setName("documentView");
  // The document lives inside the clip view; its right lock lets it widen as the clip view does.
  documentView_->setParent(clipView_.get());
  documentView_->setLockRight(true);
  documentView_->setAllowFocus(false);
  documentView_->Opening = [this] {
    // Items move as whole views; the document draws them into its own layer.
    ns::View(documentView_->native()).setWantsLayer(true);
  };

  // The bar starts in the right-hand column at x 284; fitScrollBarBetweenInsets later sets its top
  // and height from the core's insets.
  vScrollbar_ = add<NSScroller>(base::IntRect{284, 1, 15, 298});
  vScrollbar_->setName("vScrollbar");
  vScrollbar_->setLockLeft(false);
  vScrollbar_->setLockRight(true);
  vScrollbar_->setLockBottom(true);
  vScrollbar_->setTabIndex(1);
  vScrollbar_->setLiveScroll(true);
  vScrollbar_->setLineStep(1);
  vScrollbar_->setPageStep(20);
  vScrollbar_->setStyle(AppKit::NSScrollerStyleValue::followSystem);
  vScrollbar_->setMinimum(0);
  vScrollbar_->setMaximum(100);
  vScrollbar_->setValue(0);
  vScrollbar_->styleChanged = [this] { vScrollbar_styleChanged(); };
  vScrollbar_->ValueChanged = [this] { core_.scrollBarValueChanged(); };

  updateTimer_.setPeriod(1);
  updateTimer_.Action = [this] { updateLayout(false); };

  // Starts above the view's top edge at y -149; showInNSView re-parents its native view and sets
  // its frame.
  dropRing_ = add<TKDropRing>(base::IntRect{13, -149, 32, 32});
  dropRing_->setName("dropRing");
  dropRing_->setAllowFocus(false);

  scrollThief_ = add<crv::Canvas>(base::IntRect{0, -119, 100, 100});
  scrollThief_->setName("scrollThief");
  scrollThief_->setVisible(false);
  scrollThief_->setTabIndex(2);
  scrollThief_->setAllowFocus(false);
  scrollThief_->MouseWheel = [this](int, int, int, int deltaY) { return handleMouseWheel(deltaY); };
}

void TKFlexView::open() {
  // A second open is ignored, so Event_Open and the Open event run once per open.
  if (IsOpen()) return;
  crv::ContainerControl::open();
  Event_Open();
}

void TKFlexView::close() {
  // Ends a touchpad gesture before the children close, delivering its ended event to the core and
  // cancelling the pause timer so it cannot fire afterwards.
  gestures_.endGesture();
  crv::ContainerControl::close();
}

void TKFlexView::Event_Open() {
  setTransparent(true);
  core_.contentPadding = {10, 10, 10, 10};
  setBackgroundStyle(mstyle);
  if (Open) Open();
}

void TKFlexView::Event_Resized() {
  // The core refits the scroll bar, then resized is raised, then a plain layout is requested for
  // the new size.
  core_.refitScrollBar();
  if (resized) resized();
  updateLayout(false);
}

// ---- Items ------------------------------------------------------------------

void TKFlexView::embed(TKFlexViewItem& item, bool ownSize) {
  if (ownSize) {
    item.EmbedWithin(*documentView_, 0, 0, item.Width(), item.Height());
  } else {
    item.EmbedWithin(*documentView_, 0, 0);
  }
  // Every item locks left and top and never bottom; only header rows lock right and take the
  // document's width, so they stretch with it.
  if (!item.LockLeft()) item.setLockLeft(true);
  if (item.isHeaderRow()) item.setWidth(documentView_->Width());
  if (item.LockRight() != item.isHeaderRow()) item.setLockRight(item.isHeaderRow());
  item.setLockBottom(false);
  item.setLockTop(true);
  ns::View(item.native()).setWantsLayer(true);
}

void TKFlexView::append(const std::shared_ptr<TKFlexViewItem>& item) {
  // A null item is refused with an exception before anything changes.
  if (!item) throw crv::NilObjectException("TKFlexView.append: no item");
  items_.push_back(item);
  // itemAdded is raised before embedding, so a handler sees the item not yet inside the document
  // view.
  if (itemAdded) itemAdded(*item);
  embed(*item, true);
  numberItemsForTab();
  core_.requestLayout(LayoutPass::Plain);
  requestLayoutPaint();
}

void TKFlexView::insert(std::int64_t index, const std::shared_ptr<TKFlexViewItem>& item) {
  if (!item) throw crv::NilObjectException("TKFlexView.insert: no item");
  // index may equal the count, which appends: with 3 items, 0 to 3 are accepted.
  if (index < 0 || index > static_cast<std::int64_t>(items_.size())) {
    throw crv::OutOfBoundsException("TKFlexView.insert: index " + std::to_string(index) + " outside 0 to " +
                                    std::to_string(items_.size()));
  }
  items_.insert(items_.begin() + index, item);
  if (itemAdded) itemAdded(*item);
  embed(*item, false);
  numberItemsForTab();
  updateLayout(false);
}

void TKFlexView::remove(TKFlexViewItem& item, bool animated) {
  const std::int64_t index = itemIndex(&item);
  if (index < 0) return;
  // This local reference keeps the item alive while it is closed, removed and erased from the
  // list.
  const std::shared_ptr<TKFlexViewItem> keep = items_[static_cast<std::size_t>(index)];
  // The poof appears at the item's centre point, e.g. (50, 20) for a 100 by 40 item.
  macos::showPoofAt(ns::View(item.native()), {item.Width() / 2.0, item.Height() / 2.0});
  if (itemRemoved) itemRemoved(item);
  item.close();
  removeControl(item);
  std::erase(items_, keep);
  core_.forget(&item);
  numberItemsForTab();
  updateLayout(animated);
}

void TKFlexView::deleteAllItems() {
  // Walks from the last item down, each copied into a local that holds it while it is closed and
  // removed.
  for (std::size_t i = items_.size(); i-- > 0;) {
    const std::shared_ptr<TKFlexViewItem> item = items_[i];
    if (itemRemoved) itemRemoved(*item);
    item->close();
    removeControl(*item);
  }
  items_.clear();
  // The header list held the items just closed; a scroll would read them.
  core_.forgetAll();
  {
    // Both scroll positions return to 0 together, the bar's and the core's, within the scope built
    // on core_.updating.
    Pelkit::ControlFillingScope filling(core_.updating);
    vScrollbar_->setValue(0);
    core_.mscrollPosition = 0;
  }
  updateLayout(false);
}

// The layout places the items in their order, row by row from the left: the
// Tab key visits them in the same order, whatever order they were added in.
void TKFlexView::numberItemsForTab() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i]->TabIndex() != static_cast<int>(i)) items_[i]->setTabIndex(static_cast<int>(i));
  }
}

std::int64_t TKFlexView::itemIndex(const TKFlexViewItem* item) const {
  // Searches from the end; -1 means the item is not in the list.
  for (std::size_t i = items_.size(); i-- > 0;) {
    if (items_[i].get() == item) return static_cast<std::int64_t>(i);
  }
  return -1;
}

void TKFlexView::forwardSelectionChanged() {
  if (selectionChanged) selectionChanged();
}

void TKFlexView::forwardItemSelected(TKFlexViewItem& item) {
  if (itemSelected) itemSelected(item);
}

void TKFlexView::updateHeader(TKFlexViewItem* item) {
  if (item == nullptr) throw crv::NilObjectException("TKFlexView.updateHeader: no item");
  // An item without a native handle, or one that is not a header row, is only unlocked on the
  // right.
  if (item->Handle() != 0 && item->isHeaderRow()) {
    item->setLeft(documentView_->Left());
    item->setWidth(documentView_->Width());
    item->setLockRight(true);
  } else {
    item->setLockRight(false);
  }
}

// ---- Layout requests -----------------------------------------------------------

void TKFlexView::updateLayout(bool animated) {
  core_.requestLayout(animated ? LayoutPass::Animated : LayoutPass::Plain);
  requestLayoutPaint();
  fitScrollBarBetweenInsets();
}

void TKFlexView::requestLayoutPaint() {
  if (!clipView_ || clipView_->Handle() == 0) return;
  // Invalidating a 3 by 3 corner is enough to make the clip view paint, and its paint runs the
  // pending layout pass.
  ns::View(clipView_->native()).setNeedsDisplayInRect({0, 0, 3, 3});
}

void TKFlexView::fitScrollBarBetweenInsets() {
  // E.g. height 300 with insets 10 and 5 gives a 285-point bar at top 10; fractions are cut toward
  // zero.
  const int height = base::truncateTowardZero<int>(Height() - (core_.insets.top + core_.insets.bottom));
  if (vScrollbar_->Height() != height) vScrollbar_->setHeight(height);
  const int top = base::truncateTowardZero<int>(core_.insets.top);
  if (vScrollbar_->Top() != top) vScrollbar_->setTop(top);
}

void TKFlexView::clipView_Paint() {
  // awaitingLayoutUpdate 1 asks for a plain pass and 2 for an animated one; any other value runs
  // nothing.
  if (core_.awaitingLayoutUpdate == 1) runLayoutPass(false);
  if (core_.awaitingLayoutUpdate == 2) runLayoutPass(true);
}

void TKFlexView::runLayoutPass(bool animated) {
  // The scope guard resets passAnimator_ when the pass returns or throws, so no animator outlives
  // its pass.
  struct Release {
    std::shared_ptr<services::TKControlAnimator>& held;
    ~Release() { held.reset(); }
  } release{passAnimator_};
  core_.updateLayoutInternal(animated ? LayoutPass::Animated : LayoutPass::Plain);
}

void TKFlexView::setJustifyContent(TKFlexViewJustifyValue value) {
  core_.mJustifyContent = value;
  updateLayout(false);
}

void TKFlexView::setAlignContent(TKFlexViewAlignContentValue value) {
  core_.malignContent = value;
  updateLayout(false);
}

std::int64_t TKFlexView::scrollingLineStep() const { return vScrollbar_->LineStep(); }

// Steps below 1 are raised to 1, e.g. 0 or -5 becomes 1.
void TKFlexView::setScrollingLineStep(std::int64_t step) { vScrollbar_->setLineStep(std::max<std::int64_t>(step, 1)); }

// ---- Reordering ----------------------------------------------------------------

std::int64_t TKFlexView::indexFromXY(int x, int y, const TKFlexViewItem* exclude) const {
  std::vector<FlexItemFrame*> frames;
  frames.reserve(items_.size());
  for (const auto& item : items_) frames.push_back(item.get());
  return controls::indexFromXY(frames, x, y, exclude);
}

void TKFlexView::itemMove(TKFlexViewItem& item, std::int64_t newIndex, bool animated) {
  const std::int64_t index = itemIndex(&item);
  if (index < 0) return;
  // moveItem reorders items_ in place and reports how; only a real move renumbers, lays out and
  // raises itemOrderChanged.
  switch (moveItem(items_, items_[static_cast<std::size_t>(index)], newIndex)) {
    case ItemMoveOutcome::outOfRange:
      throw crv::OutOfBoundsException("TKFlexView.itemMove: index " + std::to_string(newIndex) + " outside 0 to " +
                                      std::to_string(items_.size() - 1));
    case ItemMoveOutcome::notFound:
    case ItemMoveOutcome::unchanged:
      return;
    case ItemMoveOutcome::moved:
      break;
  }
  numberItemsForTab();
  // The pass runs at once, not on the next clip view paint as updateLayout would.
  runLayoutPass(animated);
  if (itemOrderChanged) itemOrderChanged();
}

}  // namespace controls
